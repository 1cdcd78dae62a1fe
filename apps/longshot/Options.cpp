/*
 * Reads the command line into Options and checks that the input files it names can be read.
 * ParseOptions only stores the paths; CheckInputFiles opens them through ReadInputFile. Problems
 * come back as text for the caller to print, and an empty string means there is none.
 */
#include "apps/longshot/Options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace longshot {
namespace {

// The whole text has to be the number: "12x", "+5", " 5" and an empty text fail, as does a value
// too big for T. "12x" still leaves 12 in out, so the result must be checked. For a double, "inf"
// and "nan" do parse, and callers have to rule them out.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "WxH", each side 64 to 8192 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), w) ||
        !ParseNumber(text.substr(x + 1), h))
        return false;
    // width and height are written only after both sides pass, so a bad size leaves the caller's
    // values alone.
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

// Adds to text without clearing it, and may have added part of the file when it returns a problem.
std::string ReadInputFile(const std::string& option, const std::filesystem::path& path,
                          std::string& text) {
    namespace fs = std::filesystem;
    const std::string named = option + " " + path.string();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return named + ": no such file";
    // Tested before opening, since fopen can succeed on a directory and would wait on a pipe with
    // no writer.
    if (!fs::is_regular_file(status)) return named + ": not a regular file";
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return named + ": cannot be read (" + std::strerror(errno) + ")";
    char buffer[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
    // A regular file can still fail to read, as /proc/self/mem does.
    if (std::ferror(file.get())) return named + ": cannot be read (" + std::strerror(errno) + ")";
    return {};
}

// Reads each file to the end and throws the text away, because some errors show only while
// reading. The contents are not judged, and the first problem ends the check.
std::string CheckInputFiles(const Options& options) {
    const std::pair<const char*, const std::optional<std::filesystem::path>*> files[] = {
        {"--config", &options.config}, {"--script", &options.script}};
    for (const auto& [option, path] : files) {
        if (!*path) continue;
        std::string text;
        if (std::string problem = ReadInputFile(option, **path, text); !problem.empty())
            return problem;
    }
    return {};
}

const char* Usage() {
    return "usage: longshot [--headless] [--fullscreen] [--offline] [--data-dir DIR]\n"
           "                [--cache-dir DIR] [--config FILE] [--seed N] [--dt SECONDS]\n"
           "                [--frames N] [--scene NAME] [--script FILE] [--screenshot FILE]\n"
           "                [--bench-frames N] [--window WxH] [--monkey SECONDS]\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--scene --headless" names a scene. a
        // still refers to the option after ++i, which keeps the messages right.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--offline")
            o.offline = true;
        else if (a == "--help" || a == "-h")
            r.help = true;
        else if (a == "--data-dir") {
            if (value(v)) o.dataDir = v;
        } else if (a == "--cache-dir") {
            if (value(v)) o.cacheDir = v;
        } else if (a == "--config") {
            if (value(v)) o.config = v;
        } else if (a == "--scene") {
            if (value(v)) o.scene = v;
        } else if (a == "--script") {
            if (value(v)) o.script = v;
        } else if (a == "--screenshot") {
            if (value(v)) o.screenshot = v;
        } else if (a == "--seed") {
            uint32_t seed = 0;
            // A missing value also ends in the else branch and stores 0, but value has set the
            // error by then and the check at the end of the loop returns it.
            if (value(v) && !ParseNumber(v, seed))
                r.error = "--seed needs a whole number, not \"" + v + "\"";
            else
                o.seed = seed;
        } else if (a == "--dt") {
            double dt = 0;
            // Negated so that nan is refused as well; 1 is allowed, 0 is not.
            if (value(v) && (!ParseNumber(v, dt) || !(dt > 0) || dt > 1))
                r.error = "--dt needs seconds between 0 and 1, not \"" + v + "\"";
            else
                o.dt = dt;
        } else if (a == "--monkey") {
            double seconds = 0;
            if (value(v) && (!ParseNumber(v, seconds) || !(seconds > 0) || seconds > 86400))
                r.error = "--monkey needs seconds between 0 and 86400, not \"" + v + "\"";
            else
                o.monkey = seconds;
        } else if (a == "--frames" || a == "--bench-frames") {
            long n = 0;
            // 0 is a valid count. Negative ones are refused, which leaves -1 free for RunFrames to
            // mean no limit.
            if (value(v) && (!ParseNumber(v, n) || n < 0))
                r.error = a + " needs a count, not \"" + v + "\"";
            else
                (a == "--frames" ? o.frames : o.benchFrames) = n;
        } else if (a == "--window") {
            if (value(v) && !ParseSize(v, o.windowWidth, o.windowHeight))
                r.error = "--window needs a size like 1280x720, not \"" + v + "\"";
        } else {
            r.error = "unknown option \"" + a + "\"";
        }
        if (!r.error.empty()) return r;
    }
    return r;
}

}  // namespace longshot
