// A collector for local runs: takes the game's analytics posts on 127.0.0.1, prints one line per
// event and appends each post to a JSON-lines file.
//   analytics-collector [--port N] [--out FILE]
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

namespace {

constexpr int kDefaultPort = 18651;
// Holds the address of main's server: std::signal takes a plain function pointer, so the handler
// lambdas cannot capture the local.
httplib::Server* running = nullptr;

// Absent fields are left out and a missing category shows as "?".
// {"category":"ad","ad_type":"video","score":3} becomes "ad video score=3".
std::string Describe(const nlohmann::json& e) {
    std::string line = e.value("category", "?");
    for (const char* key : {"event_id", "ad_action", "ad_type", "ad_sdk_name", "ad_placement"})
        if (e.contains(key) && e[key].is_string()) line += " " + e[key].get<std::string>();
    for (const char* key : {"value", "score", "length"})
        if (e.contains(key)) line += std::string(" ") + key + "=" + e[key].dump();
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    int port = kDefaultPort;
    std::string out = "analytics-events.jsonl";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: analytics-collector [--port N] [--out FILE]\n");
            return 2;
        }
    }
    // Append mode keeps the posts of earlier runs.
    std::ofstream file(out, std::ios::app);
    if (!file) {
        std::fprintf(stderr, "analytics-collector: %s cannot be written\n", out.c_str());
        return 1;
    }
    // The server handles requests on several threads; the lock keeps one post's file line and
    // printed lines together.
    std::mutex mutex;
    httplib::Server server;
    server.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        // With exceptions off, broken JSON comes back as a discarded value, which the next test
        // turns into status 400.
        const auto body = nlohmann::json::parse(req.body, nullptr, false);
        // `contains` has to come before `[]`, because reading a missing key of a const object is
        // undefined.
        if (body.is_discarded() || !body.is_object() || !body.contains("events") ||
            !body["events"].is_array()) {
            res.status = 400;
            return;
        }
        std::lock_guard lock(mutex);
        // dump() without an indent puts no line breaks in the text, so one post is one line.
        file << body.dump() << '\n' << std::flush;
        for (const auto& e : body["events"])
            std::printf("%s %s\n", body.value("session_id", "?").substr(0, 8).c_str(),
                        Describe(e).c_str());
        std::fflush(stdout);
        res.status = 204;
    });
    running = &server;
    std::signal(SIGINT, [](int) { running->stop(); });
    std::signal(SIGTERM, [](int) { running->stop(); });
    std::printf("analytics-collector: http://127.0.0.1:%d/collect, posts kept in %s\n", port,
                out.c_str());
    std::fflush(stdout);
    // Blocks while serving, until a signal handler calls stop(); a failed bind returns false at
    // once.
    if (!server.listen("127.0.0.1", port)) {
        std::fprintf(stderr, "analytics-collector: port %d on 127.0.0.1 is not free\n", port);
        return 1;
    }
    return 0;
}
