#pragma once
// A hold on the player's input for something shown over the game, such as a full-screen ad.
//
// While any capture is held, what game code reads through Input is idle: in the first frame
// that starts with it held, whatever the game saw held goes up (touches end as Canceled), and
// from then on nothing is pressed, every axis is 0 and there are no touches. Keys and fingers
// that are down during a capture stay hidden from the game until they are let go, so the tap
// or the back key that closes an ad does not also reach the game. The UI still routes every
// pointer (it ends the presses and drags it had when a capture starts), and the holder reads
// InputModule directly, so what is shown on top keeps working.
//   capture_ = engine::InputCapture::Take();   // held until released or destroyed

namespace engine {

class InputCapture {
public:
    InputCapture() = default;  // holds nothing
    static InputCapture Take();
    ~InputCapture() { Release(); }
    InputCapture(InputCapture&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    InputCapture& operator=(InputCapture&& other) noexcept;
    InputCapture(const InputCapture&) = delete;
    InputCapture& operator=(const InputCapture&) = delete;

    void Release();

    // Whether any capture is held.
    static bool active();

private:
    explicit InputCapture(unsigned long long id) : id_(id) {}

    unsigned long long id_ = 0;
};

}  // namespace engine
