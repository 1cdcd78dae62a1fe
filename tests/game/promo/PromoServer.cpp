/*
 * Runs a real HTTP server on its own thread inside the test process. The constructor registers the
 * routes, binds a free port and returns once the server is running; the destructor stops it and
 * joins the thread. The list body, status function and delay change together under one mutex, so a
 * test may replace them between requests, while the atomic counters can be read without it.
 */
#include "tests/game/promo/PromoServer.h"

#include <stb_image_write.h>

#include <vector>

namespace promo_tests {

PromoServer::PromoServer() : listStatus_([](int) { return 200; }) {
    server_.Get("/list", [this](const httplib::Request&, httplib::Response& res) {
        // The first request gets 0 and leaves the counter at 1, even while its answer is still
        // delayed.
        const int n = listRequests_++;
        std::string body;
        std::function<int(int)> status;
        std::chrono::milliseconds delay;
        {
            // Copy under the lock and sleep outside it: a 400 ms delay must not block SetList, and
            // a request in progress keeps the answer it began with.
            std::lock_guard lock(mutex_);
            body = list_;
            status = listStatus_;
            delay = listDelay_;
        }
        std::this_thread::sleep_for(delay);
        res.status = status(n);
        res.set_content(body, "application/json");
    });
    server_.Get(R"(/img/(\d+)x(\d+)\.png)", [](const httplib::Request& req,
                                               httplib::Response& res) {
        res.set_content(MakePng(std::stoi(req.matches[1]), std::stoi(req.matches[2])), "image/png");
    });
    server_.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
        std::string bytes = MakePng(4, 4);
        // 1536 << 10 is 1,572,864 bytes; the zeros follow a complete 4x4 PNG, so its header still
        // reads as a small image.
        bytes.resize(1536 << 10, '\0');
        res.set_content(bytes, "image/png");
    });
    server_.Get(R"(/hit/(\w+))", [this](const httplib::Request&, httplib::Response& res) {
        ++hits_;
        res.set_content("ok", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PromoServer::~PromoServer() {
    // Stopping makes the listen call return; without it the join would wait forever.
    server_.stop();
    thread_.join();
}

std::string PromoServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void PromoServer::SetList(std::string body, std::function<int(int)> listStatus,
                          std::chrono::milliseconds listDelay) {
    std::lock_guard lock(mutex_);
    list_ = std::move(body);
    listStatus_ = std::move(listStatus);
    listDelay_ = listDelay;
}

std::string MakePng(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 200);
    std::string png;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
        },
        &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

std::string Record(int id, const std::string& bundle, const std::string& imageLink,
                   const std::string& hitLink, bool active) {
    return R"({"id": )" + std::to_string(id) + R"(, "bundle_id": ")" + bundle +
           R"(", "image_url": "unused", "active": )" + (active ? "true" : "false") +
           R"(, "image_link": ")" + imageLink + R"(", "hit_link": ")" + hitLink + R"("})";
}

}  // namespace promo_tests
