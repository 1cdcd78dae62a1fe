#pragma once
// Registration of component and data types: type name, authored fields (read from scene and
// asset files) and named operations (delayed calls, button bindings, animation events).
//
//   // in Foo.cpp
//   LONGSHOT_REGISTER_TYPE(Foo) {
//       type.Base<Component>();
//       type.Field("m_speed", &Foo::m_speed);
//       type.Setter("radius", &Foo::SetRadius);  // read, then handed to the setter
//       type.Operation("Fire", &Foo::Fire);
//   }
//
// Plain structs used as field values describe their own fields:
//   struct Level { int quota = 0; static void Describe(engine::FieldTable<Level>& t) {
//       t.Field("quota", &Level::quota); } };
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// Where a value is being read: used to resolve object paths and to name the place of an error.
class LoadContext {
public:
    using Resolver = std::function<GameObject*(std::string_view path)>;
    LoadContext(std::string file, Resolver resolver)
        : file_(std::move(file)), resolver_(std::move(resolver)) {}

    GameObject* ResolveObject(std::string_view path) const {
        return resolver_ ? resolver_(path) : nullptr;
    }
    const std::string& file() const { return file_; }
    std::string objectPath;
    std::string field;

    // "<file>: <object path>: <field>: <problem>"
    std::string Where(std::string_view problem) const;
    void Warning(std::string_view problem) const;
    void Error(std::string_view problem) const;
    int errors() const { return errors_; }

private:
    std::string file_;
    Resolver resolver_;
    mutable int errors_ = 0;
};

template <class T>
struct FieldIO;

template <class T>
void ReadField(const Json& j, T& out, LoadContext& ctx) {
    FieldIO<T>::Read(j, out, ctx);
}

// A number within [lo, hi]; one outside is clamped into it, with a warning line.
template <class M>
M ReadLimited(const Json& j, M lo, M hi, LoadContext& ctx);

// Reads the member `key` of `object`, when it has one, into `out`. A value that does not fit is
// logged as an error of that field ("<file>: <object>: <field>.<key>: expected ..., found ...")
// and leaves `out` as it was. True when a value was read.
template <class T>
bool ReadKey(const Json& object, std::string_view key, T& out, LoadContext& ctx) {
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    if (it == object.end()) return false;
    const std::string outer = ctx.field;
    ctx.field = outer.empty() ? std::string(key) : outer + "." + std::string(key);
    bool read = false;
    try {
        T value = out;
        ReadField(*it, value, ctx);
        out = std::move(value);
        read = true;
    } catch (const std::exception& e) {
        ctx.Error(e.what());
    }
    ctx.field = outer;
    return read;
}

struct FieldInfo {
    std::string name;
    std::function<void(void* instance, const Json&, LoadContext&)> read;
};

template <class T>
class FieldTable {
public:
    template <class M>
    FieldTable& Field(std::string name, M T::*member) {
        fields_.push_back({std::move(name), [member](void* o, const Json& j, LoadContext& ctx) {
                               ReadField(j, static_cast<T*>(o)->*member, ctx);
                           }});
        return *this;
    }
    // A number kept within [lo, hi]: a value outside is clamped, with a warning line.
    template <class M>
    requires std::is_arithmetic_v<M>
    FieldTable& Field(std::string name, M T::*member, M lo, M hi) {
        fields_.push_back({std::move(name), [member, lo, hi](void* o, const Json& j, LoadContext& ctx) {
                               static_cast<T*>(o)->*member = ReadLimited(j, lo, hi, ctx);
                           }});
        return *this;
    }
    // A field read by a custom function (for values that need conversion on the way in).
    FieldTable& Field(std::string name, std::function<void(T&, const Json&, LoadContext&)> reader) {
        fields_.push_back({std::move(name), [reader](void* o, const Json& j, LoadContext& ctx) {
                               reader(*static_cast<T*>(o), j, ctx);
                           }});
        return *this;
    }
    // A field written through its setter, so a value read into a live component takes effect.
    template <class V>
    FieldTable& Setter(std::string name, void (T::*set)(V)) {
        fields_.push_back({std::move(name), [set](void* o, const Json& j, LoadContext& ctx) {
                               std::decay_t<V> value{};
                               ReadField(j, value, ctx);
                               (static_cast<T*>(o)->*set)(std::move(value));
                           }});
        return *this;
    }
    const std::vector<FieldInfo>& fields() const { return fields_; }

protected:
    std::vector<FieldInfo> fields_;
};

struct OperationInfo {
    std::string name;
    std::function<void(Object&)> call;  // null for an operation that takes an argument
    // Operations of one argument (a number, bool or string) take it as JSON, as scene files
    // author it; throws FieldError when the value does not fit. Null for the others.
    std::function<void(Object&, const Json&)> callWithArgument;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index base = typeid(void);
    std::function<std::unique_ptr<Object>()> create;  // null for abstract types
    std::function<bool(const Object&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const TypeInfo* baseInfo() const;
    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view operation) const;
    bool IsA(const TypeInfo& other) const;
};

template <class T>
class TypeBuilder : public FieldTable<T> {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = typeid(B);
        return *this;
    }
    TypeBuilder& Operation(std::string name, void (T::*fn)()) {
        info_.operations.push_back(
            {std::move(name), [fn](Object& o) { (static_cast<T&>(o).*fn)(); }, nullptr});
        return *this;
    }
    TypeBuilder& Operation(std::string name, std::function<void(T&)> fn) {
        info_.operations.push_back(
            {std::move(name), [fn](Object& o) { fn(static_cast<T&>(o)); }, nullptr});
        return *this;
    }
    // An operation with one argument: UI bindings in scene files pass it (BtnLevel(3)).
    template <class A>
    TypeBuilder& Operation(std::string name, void (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.operations.push_back({std::move(name), nullptr, [fn](Object& o, const Json& j) {
                                        Arg value{};
                                        LoadContext ctx("", nullptr);
                                        ReadField(j, value, ctx);
                                        (static_cast<T&>(o).*fn)(value);
                                    }});
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Of() {
        return Find(typeid(T));
    }
    static std::vector<const TypeInfo*> All();

    template <class T>
    static bool Add(const char* name, void (*describe)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->create = [] {
                T* object = new T();
                if constexpr (std::is_base_of_v<Component, T>) InitSteps(object);
                return std::unique_ptr<Object>(object);
            };
        info->isInstance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
        TypeBuilder<T> builder(*info);
        describe(builder);
        info->fields = builder.fields();
        Insert(std::move(info));
        return true;
    }

private:
    static void Insert(std::unique_ptr<TypeInfo> info);
};

#define LONGSHOT_REGISTER_TYPE(Type)                                        \
    static void LongshotDescribe_##Type(::engine::TypeBuilder<Type>& type); \
    [[maybe_unused]] static const bool longshotRegistered_##Type =          \
        ::engine::TypeRegistry::Add<Type>(#Type, &LongshotDescribe_##Type); \
    static void LongshotDescribe_##Type([[maybe_unused]] ::engine::TypeBuilder<Type>& type)

// ---- field readers --------------------------------------------------------------------------

template <class T>
concept DescribedStruct = requires(FieldTable<T>& t) {
    T::Describe(t);
};

void ReadStructFields(void* instance, const std::vector<FieldInfo>& fields, const Json& j,
                      LoadContext& ctx);
// A number that fits an int (a fraction is dropped); one out of range throws rather than wrap.
int ReadInt(const Json& j);

// A field index into a table of `count` entries, read as a number.
inline int ReadIndex(const Json& j, int count) {
    return JsonInt(j, 0, count - 1);
}

template <class T>
struct FieldIO {
    static void Read(const Json& j, T& out, LoadContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            static_assert(EnumNames<T>::defined,
                          "enumerations read from files list their values with LONGSHOT_ENUM_NAMES");
            // Only listed values pass: a number past the table would index past it.
            const auto values = EnumNames<T>::Values();
            if (j.is_string()) {
                for (const auto& [name, value] : values)
                    if (name == j.get_ref<const std::string&>()) {
                        out = value;
                        return;
                    }
                throw FieldError("unknown value " + QuoteJson(j));
            }
            const int number = ReadInt(j);
            for (const auto& [name, value] : values)
                if (static_cast<long long>(value) == number) {
                    out = value;
                    return;
                }
            throw FieldError("unknown value " + QuoteJson(j));
        } else if constexpr (std::is_integral_v<T>) {
            using Limits = std::numeric_limits<T>;
            static_assert(sizeof(T) < sizeof(long long) || Limits::is_signed,
                          "unsigned 64-bit fields are not read from files");
            out = static_cast<T>(JsonInteger(j, Limits::min(), Limits::max()));
        } else if constexpr (DescribedStruct<T>) {
            static const std::vector<FieldInfo> fields = [] {
                FieldTable<T> t;
                T::Describe(t);
                return t.fields();
            }();
            ReadStructFields(&out, fields, j, ctx);
        } else {
            try {
                out = j.get<T>();
            } catch (const Json::exception&) {
                throw FieldError(std::string("cannot read ") + JsonKind(j) + " here");
            }
        }
    }
};

// A finite number that fits a float (1e39 would become infinity).
float ReadFloat(const Json& j);

template <>
struct FieldIO<float> {
    static void Read(const Json& j, float& out, LoadContext&) { out = ReadFloat(j); }
};
template <>
struct FieldIO<double> {
    static void Read(const Json& j, double& out, LoadContext&) { out = JsonNumber(j); }
};
template <>
struct FieldIO<bool> {
    static void Read(const Json& j, bool& out, LoadContext&) {
        if (j.is_number_integer())
            out = j.get<long long>() != 0;
        else
            out = JsonBool(j);
    }
};
template <>
struct FieldIO<std::string> {
    static void Read(const Json& j, std::string& out, LoadContext&) { out = JsonString(j); }
};

void ReadFloats(const Json& j, float* out, int count, std::string_view what);

template <class M>
M ReadLimited(const Json& j, M lo, M hi, LoadContext& ctx) {
    M value{};
    ReadField(j, value, ctx);
    if (value >= lo && value <= hi) return value;
    const M limited = value < lo ? lo : hi;
    ctx.Warning(QuoteJson(j) + " is outside " + QuoteJson(Json(lo)) + " to " + QuoteJson(Json(hi)) +
                "; " + QuoteJson(Json(limited)) + " is used");
    return limited;
}

template <>
struct FieldIO<Vector2> {
    static void Read(const Json& j, Vector2& v, LoadContext&) { ReadFloats(j, &v.x, 2, "[x, y]"); }
};
template <>
struct FieldIO<Vector3> {
    static void Read(const Json& j, Vector3& v, LoadContext&) {
        ReadFloats(j, &v.x, 3, "[x, y, z]");
    }
};
template <>
struct FieldIO<Vector4> {
    static void Read(const Json& j, Vector4& v, LoadContext&) {
        ReadFloats(j, &v.x, 4, "[x, y, z, w]");
    }
};
// Euler angles in degrees [x, y, z], or a quaternion {"x","y","z","w"}.
template <>
struct FieldIO<Quaternion> {
    static void Read(const Json& j, Quaternion& q, LoadContext& ctx);
};
// [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldIO<Color> {
    static void Read(const Json& j, Color& c, LoadContext& ctx);
};
template <>
struct FieldIO<LayerMask> {
    static void Read(const Json& j, LayerMask& m, LoadContext& ctx);  // a number or a list of names
};

template <class T>
struct FieldIO<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) ThrowExpected("a list", j);
        out.clear();
        out.reserve(j.size());
        for (const auto& e : j) {
            T value{};
            FieldIO<T>::Read(e, value, ctx);
            out.push_back(std::move(value));
        }
    }
};

template <class T, size_t N>
struct FieldIO<std::array<T, N>> {
    static void Read(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N)
            ThrowExpected("a list of " + std::to_string(N), j);
        for (size_t i = 0; i < N; ++i) FieldIO<T>::Read(j[i], out[i], ctx);
    }
};

// An object path ("Player/Camera") within the file, or the persistent scene; null clears it.
// For a component type the object's first component of that type is taken.
template <class T>
struct FieldIO<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) ThrowExpected("an object path", j);
        const auto& path = j.get_ref<const std::string&>();
        GameObject* go = ctx.ResolveObject(path);
        if (!go) throw FieldError("no object at " + QuoteText(path));
        if constexpr (std::is_same_v<T, GameObject>) {
            out = go;
        } else {
            T* c = go->GetComponent<T>();
            if (!c) throw FieldError("object " + QuoteText(path) + " has no such component");
            out = c;
        }
    }
};

}  // namespace engine
