#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace promo_tests {

// A promotion server on 127.0.0.1:
//   /list         the list body set by SetList, answered with `listStatus(n)` for the n-th
//                 request (0-based) after `listDelay`
//   /img/WxH.png  a W x H PNG;  /huge.png  1.5 MB that starts like a PNG
//   /hit/NAME     a tracking ping, counted
class PromoServer {
public:
    PromoServer();
    ~PromoServer();

    std::string Url(const std::string& path) const;
    void SetList(
        std::string body, std::function<int(int)> listStatus = [](int) { return 200; },
        std::chrono::milliseconds listDelay = {});
    int listRequests() const { return listRequests_; }
    int hits() const { return hits_; }

private:
    httplib::Server server_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string list_;
    std::function<int(int)> listStatus_;
    std::chrono::milliseconds listDelay_{};
    std::atomic<int> listRequests_{0};
    std::atomic<int> hits_{0};
    std::thread thread_;
};

std::string MakePng(int width, int height);
// One list record as a server writes it.
std::string Record(int id, const std::string& bundle, const std::string& imageLink,
                   const std::string& hitLink, bool active = true);

}  // namespace promo_tests
