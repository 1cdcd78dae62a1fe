#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Assert.h"

namespace engine {

// Slot + generation. All-zero is the null id; a freed slot bumps its generation, so ids of
// destroyed objects never resolve again.
struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Base of every engine object that others may refer to across frames.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Resolves an id to a live object, or null once the object has been freed.
    static Object* Resolve(ObjectId id);

private:
    ObjectId id_;
    std::string name_;
};

// Weak, generation-checked reference: false once the target has been freed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
    // Dereferencing a dead or null reference is a fault of the caller: check `if (ref)` first.
    T* operator->() const { return Live(); }
    T& operator*() const { return *Live(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* Live() const {
        T* object = get();
        LONGSHOT_ASSERT(object, "dereferenced a Ref whose object is gone");
        return object;
    }
    ObjectId id_;
};

}  // namespace engine
