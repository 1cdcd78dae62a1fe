#pragma once
// Asynchronous HTTP for the game: GET of text or of an image, POST of a JSON body.
//
//   engine.AddModule<net::NetModule>();  // once, at start-up
//   auto* net = Engine::Module<net::NetModule>();
//   HttpOptions limits{.totalTimeout = 3s, .maxBytes = 256 << 10, .owner = this};
//   request_ = net->GetImage(url, limits, [this](net::ImageResponse& r) {
//       if (r.ok()) ShowIcon(r.image); else Log::Warning("Icon not loaded: " + r.error);
//   });
//
// Transfers run on a worker thread; callbacks run on the main thread at the start of a frame,
// never inside the call that made the request. A request whose owner is gone, or that was
// cancelled, delivers nothing. Only http and https are fetched, redirects included.
// Images are decoded on the worker; the callback may take the pixels, so a texture costs the
// main thread no copy:
//   auto texture = std::make_shared<render::Texture2D>(r.image.width, r.image.height,
//                                                      std::move(r.image.pixels));
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/Request.h"

namespace engine::net {

class TransferWorker;

class NetModule final : public EngineModule {
public:
    static constexpr ModulePhase kPhase = ModulePhase::Network;
    using TextCallback = std::function<void(const HttpResponse&)>;
    using ImageCallback = std::function<void(ImageResponse&)>;

    NetModule();
    ~NetModule() override;  // the worker stops at once; unfinished requests deliver nothing

    Request Get(std::string url, const HttpOptions& options, TextCallback done);
    Request GetImage(std::string url, const HttpOptions& options, ImageCallback done);
    Request PostJson(std::string url, std::string json, const HttpOptions& options,
                     TextCallback done);

    void PollEvents() override;  // delivers what finished since the last frame

private:
    struct Pending {
        std::shared_ptr<Transfer> transfer;
        ImageCallback done;
    };

    Request Submit(std::shared_ptr<Transfer> transfer, ImageCallback done);
    void CancelOrphans();
    void Deliver(const std::shared_ptr<Transfer>& transfer);

    std::unique_ptr<TransferWorker> worker_;
    std::map<uint64_t, Pending> pending_;
    uint64_t nextId_ = 1;
};

}  // namespace engine::net
