// A local stand-in for the publisher's promotion server: the icon list and the icons of a few
// of its other games, on 127.0.0.1 only.
//   promo-server [--port N] [--assets DIR]
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/promo-server/IconArt.h"

namespace {

constexpr int kDefaultPort = 18650;
constexpr int kIconSide = 192;
// The address the list in assets/promo names; replaced by the one actually served.
constexpr const char* kListedBase = "http://127.0.0.1:18650";

// Lets the signal handlers, which capture nothing, reach the server that main creates.
httplib::Server* running = nullptr;

// A missing file and an empty one both give an empty string; main refuses either.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text. Otherwise a `to` containing `from`, as on the
    // default port where both are equal, would be found again forever. `from` must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int port = kDefaultPort;
    std::string assets = LONGSHOT_ASSETS_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr, "usage: promo-server [--port N] [--assets DIR]\n");
            return 2;
        }
    }
    const std::string listFile = assets + "/promo/icons.json";
    // Built after the arguments are read, so --port 9000 also changes the port in the list handed
    // out.
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string list = ReplaceAll(ReadFile(listFile), kListedBase, base);
    if (list.empty()) {
        std::fprintf(stderr, "promo-server: %s cannot be read\n", listFile.c_str());
        return 1;
    }
    // All icons are drawn before the server listens, so the handlers, which may run on several
    // threads, just read this map and need no lock.
    std::map<std::string, std::string> icons;
    for (const auto& game : promo_server::Games())
        icons[game.name] = promo_server::DrawIconPng(game.name, kIconSide);

    httplib::Server server;
    server.Get("/icons.json", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(list, "application/json");
    });
    // The pattern takes lower-case letters and hyphens, so a catalogue name with a digit or
    // capital would never reach this handler.
    server.Get(R"(/icons/([a-z-]+)\.png)",
               [&](const httplib::Request& req, httplib::Response& res) {
                   const auto icon = icons.find(req.matches[1]);
                   if (icon == icons.end()) {
                       res.status = 404;
                       return;
                   }
                   res.set_content(icon->second, "image/png");
               });
    // The name is not looked up in `icons`: whatever fits the pattern is printed and answered with
    // "ok".
    server.Get(R"(/hit/([a-z-]+))", [](const httplib::Request& req, httplib::Response& res) {
        std::printf("promo-server: tap on %s\n", std::string(req.matches[1]).c_str());
        std::fflush(stdout);
        res.set_content("ok", "text/plain");
    });
    // Runs once a response has been produced, so the printed status is the final one, 404s
    // included.
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::printf("promo-server: %s %s -> %d\n", req.method.c_str(), req.path.c_str(),
                    res.status);
        std::fflush(stdout);
    });
    // Has to be set before the handlers are installed, because they use the pointer without a
    // check.
    running = &server;
    std::signal(SIGINT, [](int) { running->stop(); });
    std::signal(SIGTERM, [](int) { running->stop(); });
    std::printf("promo-server: serving %s on %s/icons.json\n", listFile.c_str(), base.c_str());
    std::fflush(stdout);
    // Holds main here while serving, which keeps `list` and `icons` alive for the handlers that
    // captured them by reference.
    if (!server.listen("127.0.0.1", port)) {
        std::fprintf(stderr, "promo-server: port %d on 127.0.0.1 is not free\n", port);
        return 1;
    }
    return 0;
}
