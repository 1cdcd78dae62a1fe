#include "apps/longshot/Options.h"

#include <charconv>
#include <cmath>

namespace longshot {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const char* Usage() {
    return "usage: longshot [--headless] [--fullscreen] [--offline] [--data-dir DIR] [--config "
           "FILE]\n"
           "                [--seed N] [--dt SECONDS] [--frames N] [--scene NAME] [--script FILE]\n"
           "                [--screenshot FILE] [--bench-frames N]\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            if (value(v) && !ParseNumber(v, seed))
                r.error = "--seed needs a whole number, not \"" + v + "\"";
            else
                o.seed = seed;
        } else if (a == "--dt") {
            double dt = 0;
            if (value(v) && (!ParseNumber(v, dt) || !(dt > 0) || dt > 1))
                r.error = "--dt needs seconds between 0 and 1, not \"" + v + "\"";
            else
                o.dt = dt;
        } else if (a == "--frames" || a == "--bench-frames") {
            long n = 0;
            if (value(v) && (!ParseNumber(v, n) || n < 0))
                r.error = a + " needs a count, not \"" + v + "\"";
            else
                (a == "--frames" ? o.frames : o.benchFrames) = n;
        } else {
            r.error = "unknown option \"" + a + "\"";
        }
        if (!r.error.empty()) return r;
    }
    return r;
}

}  // namespace longshot
