// longshot-sfx OUTPUT_DIR: renders every game sound into OUTPUT_DIR/<name>.wav, then writes
// OUTPUT_DIR/manifest.txt (one name per line) last, so the build sees a finished set.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/sfx/Sounds.h"
#include "tools/sfx/WavFile.h"

// Renders and writes one sound at a time, so only one signal is held in memory. Returns 2 for
// wrong usage, 1 for a failed step and 0 on success; the first WAV that cannot be written ends the
// run.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: longshot-sfx OUTPUT_DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code error;
    // The error_code overload reports failure without throwing, and an existing directory is no
    // error.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "longshot-sfx: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return 1;
    }
    std::ofstream manifest(dir / "manifest.txt.partial");
    for (const sfx::SoundDef& sound : sfx::AllSounds()) {
        sfx::Signal samples = sound.render();
        std::filesystem::path path = dir / (sound.name + ".wav");
        if (!sfx::WriteWav(path, samples, sfx::kSampleRate)) {
            std::fprintf(stderr, "longshot-sfx: cannot write %s\n", path.c_str());
            return 1;
        }
        // Peak is shown relative to full scale: 0.5 prints as -6.0 dBFS.
        std::printf("%-18s %6.2f s  peak %5.1f dBFS%s\n", sound.name.c_str(),
                    samples.size() / double(sfx::kSampleRate), 20 * std::log10(sfx::Peak(samples)),
                    sound.loop ? "  loop" : "");
        manifest << sound.name << '\n';
    }
    // Closing flushes the buffered names before the file takes its final name.
    manifest.close();
    std::filesystem::rename(dir / "manifest.txt.partial", dir / "manifest.txt", error);
    return error ? 1 : 0;
}
