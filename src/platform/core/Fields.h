#pragma once
// One `Describe(Fields&)` per type lists its authored fields; the same list
// reads content, writes and reads save records, checks content and feeds
// debug views.
//
//   void Describe(Fields& f) override {
//       f("_levelsData", _levelsData)("isTestingMode", isTestingMode);
//   }

#include <array>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/JsonRead.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

// Resolves references while content is read: {"ref": id}, {"ref": id,
// "component": type}, {"asset": path}, {"template": path}.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // Null with `error` set when the reference cannot be resolved.
    virtual Object* Resolve(const Json& ref, std::string& error) = 0;
    // False with `error` set when `path` names no file the content may use.
    virtual bool CheckPath(std::string_view path, std::string& error) = 0;
};

class Fields;

// What an authored field holds, from its C++ type (each codec's Kind), for
// editors and debug views.
enum class FieldKind {
    Number,  // float, double
    Whole,   // integers
    Boolean,
    Text,
    ContentPath,  // a text naming a content file (Fields::Path)
    Colour,
    Enumeration,  // whole numbers unless `members` names them
    Vector2,
    Vector3,
    Vector4,
    Rotation,  // a quaternion, written as Euler degrees
    LayerMask,
    Reference,  // {"ref": id} or {"ref": id, "component": type}
    Asset,      // {"asset": path}
    Template,   // {"template": path}
    List,       // of `items[0]`
    Record,     // nested fields, in `items`
};
std::string_view FieldKindName(FieldKind kind);

// One member of an enumeration, as an editor offers it.
struct EnumMember {
    const char* name;
    long long value;
};

struct FieldInfo;
// An enumeration's value as an editor shows it: its member's name, for
// flags the names of the flags set ("FreezePositionX | FreezeRotationZ",
// a named set such as "FreezePosition" when it is exactly one), the number
// when nothing names it (or what is left of it).
std::string EnumerationLabel(const FieldInfo& info, long long value);

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Number;
    std::vector<EnumMember> members;  // an enumeration's members, when it names them
    std::vector<FieldInfo> items;     // a list's element; a record's fields
    bool flags = false;               // an enumeration of bit flags, in any combination
};

// A referenced type may say what its references are by declaring
// `static constexpr FieldKind kReferenceKind` (assets, templates).
template <class T>
constexpr FieldKind ReferenceKindOf() {
    if constexpr (requires { T::kReferenceKind; })
        return T::kReferenceKind;
    else
        return FieldKind::Reference;
}

template <class T>
concept Described = requires(T& t, Fields& f) {
    t.Describe(f);
};

template <class T>
struct FieldCodec;  // Read(const Json&, T&, Fields&) -> bool, Write(const T&) -> Json

struct FieldProblem {
    std::string field;  // "_levels[2]", "_data.idLevel"
    std::string message;
};

class Fields {
public:
    enum class Mode { Read, Write, List };
    // Content names only fields that exist; a save may hold fields of a later
    // build, which an older one must read past (and its writer keeps).
    enum class UnknownKeys { Problem, Ignore };

    // Reads fields from `source` (an object); unknown keys are problems unless ignored.
    static Fields Reader(const Json& source, RefResolver* resolver = nullptr,
                         UnknownKeys unknown = UnknownKeys::Problem);
    // Writes fields into a fresh object.
    static Fields Writer();
    static Fields Lister();

    Mode mode() const { return mode_; }

    template <class T>
    Fields& operator()(std::string_view name, T& value) {
        switch (mode_) {
            case Mode::List: {
                names_.emplace_back(name);
                FieldInfo& info = infos_.emplace_back();
                info.name = std::string(name);
                FieldCodec<T>::Kind(info);
                break;
            }
            case Mode::Write:
                out_[std::string(name)] = FieldCodec<T>::Write(value);
                break;
            case Mode::Read: {
                names_.emplace_back(name);
                auto it = source_->find(name);
                if (it == source_->end()) break;
                PushPath(name);
                FieldCodec<T>::Read(*it, value, *this);
                PopPath();
                break;
            }
        }
        return *this;
    }

    // A text field naming a content file (a texture, a sprite): read like a
    // text, and while content is read the file must exist inside content/.
    Fields& Path(std::string_view name, std::string& value);

    // After Describe in read mode: reports keys that name no field.
    void CheckUnknownKeys(std::initializer_list<std::string_view> alsoAllowed = {});

    void Problem(std::string message);
    void ProblemAt(std::string_view field, std::string message);
    const std::vector<FieldProblem>& problems() const { return problems_; }
    bool ok() const { return problems_.empty(); }
    const std::vector<std::string>& names() const { return names_; }
    // List mode: every field with its kind, in Describe's order.
    const std::vector<FieldInfo>& infos() const { return infos_; }
    Json& written() { return out_; }
    RefResolver* resolver() const { return resolver_; }

    // Nested reading keeps one problem list with full field paths.
    template <class T>
    bool ReadNested(const Json& j, T& value, std::string_view pathPart);
    void PushPath(std::string_view part);
    void PopPath();

private:
    Fields(Mode mode, const Json* source, RefResolver* resolver,
           UnknownKeys unknown = UnknownKeys::Problem)
        : mode_(mode), unknown_(unknown), source_(source), resolver_(resolver) {}

    Mode mode_;
    UnknownKeys unknown_;
    const Json* source_ = nullptr;
    RefResolver* resolver_ = nullptr;
    Json out_ = Json::object();
    std::vector<std::string> names_;
    std::vector<FieldInfo> infos_;
    std::vector<FieldProblem> problems_;
    std::vector<std::string> path_;
};

// The fields of a record (or object) through its Describe.
template <Described T>
std::vector<FieldInfo> ListFields(T& record) {
    Fields f = Fields::Lister();
    record.Describe(f);
    return f.infos();
}

// Reads and writes whole records (and objects) through their Describe.
template <Described T>
Json WriteRecord(T& record) {
    Fields f = Fields::Writer();
    record.Describe(f);
    return std::move(f.written());
}
// Reads what is there; returns the problems (empty when clean).
template <Described T>
std::vector<FieldProblem> ReadRecord(const Json& j, T& record, RefResolver* resolver = nullptr,
                                     Fields::UnknownKeys unknown = Fields::UnknownKeys::Problem);

// ---- codecs ------------------------------------------------------------------

namespace detail {
bool ExpectNumber(const Json& j, Fields& f);
bool ReadFloats(const Json& j, float* out, int n, Fields& f);
Json Floats(const float* v, int n);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& v, Fields& f) {
        if (!j.is_boolean()) return f.Problem("expected true or false"), false;
        v = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
    static void Kind(FieldInfo& i) { i.kind = FieldKind::Boolean; }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> {
    static bool Read(const Json& j, T& v, Fields& f) {
        std::string error;
        if (!JsonToWhole(j, v, error)) return f.Problem(std::move(error)), false;
        return true;
    }
    static Json Write(const T& v) { return v; }
    static void Kind(FieldInfo& i) { i.kind = FieldKind::Whole; }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldCodec<T> {
    static bool Read(const Json& j, T& v, Fields& f) {
        std::string error;
        if (!JsonToReal(j, v, error)) return f.Problem(std::move(error)), false;
        return true;
    }
    static Json Write(const T& v) { return v; }
    static void Kind(FieldInfo& i) { i.kind = FieldKind::Number; }
};

template <class T>
requires std::is_enum_v<T>
struct FieldCodec<T> {
    static bool Read(const Json& j, T& v, Fields& f) {
        std::underlying_type_t<T> raw{};
        if (!FieldCodec<std::underlying_type_t<T>>::Read(j, raw, f)) return false;
        v = static_cast<T>(raw);
        return true;
    }
    static Json Write(const T& v) { return static_cast<std::underlying_type_t<T>>(v); }
    // An enumeration names its members beside its declaration, found by
    // argument lookup:
    //   constexpr std::array<platform::EnumMember, 3> MembersOf(KeyType) {
    //       return {{{"Gold", 0}, {"Green", 1}, {"Red", 2}}};
    //   }
    // one that does not is offered as whole numbers. One of bit flags says so:
    //   constexpr bool IsFlags(RigidbodyConstraints) { return true; }
    static void Kind(FieldInfo& i) {
        i.kind = FieldKind::Enumeration;
        if constexpr (requires(T t) { MembersOf(t); })
            for (const EnumMember& m : MembersOf(T{}))
                i.members.push_back(m);
        if constexpr (requires(T t) { IsFlags(t); }) i.flags = IsFlags(T{});
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& v, Fields& f) {
        if (j.is_null()) return v.clear(), true;
        if (!j.is_string()) return f.Problem("expected a text"), false;
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
    static void Kind(FieldInfo& i) { i.kind = FieldKind::Text; }
};

template <>
struct FieldCodec<Vector2> {
    static bool Read(const Json& j, Vector2& v, Fields& f) {
        return detail::ReadFloats(j, &v.x, 2, f);
    }
    static Json Write(const Vector2& v) { return detail::Floats(&v.x, 2); }
    static void Kind(FieldInfo& i) { i.kind = FieldKind::Vector2; }
};
template <>
struct FieldCodec<Vector3> {
    static bool Read(const Json& j, Vector3& v, Fields& f) {
        return detail::ReadFloats(j, &v.x, 3, f);
    }
    static Json Write(const Vector3& v) { return detail::Floats(&v.x, 3); }
    static void Kind(FieldInfo& i) { i.kind = FieldKind::Vector3; }
};
template <>
struct FieldCodec<Vector4> {
    static bool Read(const Json& j, Vector4& v, Fields& f) {
        return detail::ReadFloats(j, &v.x, 4, f);
    }
    static Json Write(const Vector4& v) { return detail::Floats(&v.x, 4); }
    static void Kind(FieldInfo& i) { i.kind = FieldKind::Vector4; }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static bool Read(const Json& j, Quaternion& q, Fields& f);
    static Json Write(const Quaternion& q);
    static void Kind(FieldInfo& i) { i.kind = FieldKind::Rotation; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& c, Fields& f);
    static Json Write(const Color& c);
    static void Kind(FieldInfo& i) { i.kind = FieldKind::Colour; }
};
// Layer masks: a number, a layer name, or a list of layer names.
template <>
struct FieldCodec<LayerMask> {
    static bool Read(const Json& j, LayerMask& m, Fields& f);
    static Json Write(const LayerMask& m) { return m.value; }
    static void Kind(FieldInfo& i) { i.kind = FieldKind::LayerMask; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& v, Fields& f) {
        if (j.is_null()) return v.clear(), true;
        if (!j.is_array()) return f.Problem("expected a list"), false;
        std::vector<T> out(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            f.PushPath("[" + std::to_string(i) + "]");
            ok = FieldCodec<T>::Read(j[i], out[i], f) && ok;
            f.PopPath();
        }
        v = std::move(out);
        return ok;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& x : v)
            a.push_back(FieldCodec<T>::Write(x));
        return a;
    }
    static void Kind(FieldInfo& i) {
        i.kind = FieldKind::List;
        FieldCodec<T>::Kind(i.items.emplace_back());
    }
};

// std::vector<bool> hands out proxies, not bool&.
template <>
struct FieldCodec<std::vector<bool>> {
    static bool Read(const Json& j, std::vector<bool>& v, Fields& f);
    static Json Write(const std::vector<bool>& v) {
        Json a = Json::array();
        for (bool x : v)
            a.push_back(x);
        return a;
    }
    static void Kind(FieldInfo& i) {
        i.kind = FieldKind::List;
        i.items.push_back({"", FieldKind::Boolean, {}, {}});
    }
};

// Nested records: any type with a Describe(Fields&).
template <class T>
requires(Described<T> && !std::is_base_of_v<Object, T>) struct FieldCodec<T> {
    static bool Read(const Json& j, T& v, Fields& f) { return f.ReadNested(j, v, ""); }
    static Json Write(const T& v) { return WriteRecord(const_cast<T&>(v)); }
    static void Kind(FieldInfo& i) {
        i.kind = FieldKind::Record;
        if constexpr (std::is_default_constructible_v<T>) {
            T sample{};
            i.items = ListFields(sample);
        }
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& v, Fields& f) {
        if (j.is_null()) return v.reset(), true;
        if (!j.is_object()) return f.Problem("expected a reference"), false;
        if (!f.resolver()) return f.Problem("references cannot be resolved here"), false;
        std::string error;
        Object* o = f.resolver()->Resolve(j, error);
        if (!o) return f.Problem(error.empty() ? "unresolved reference" : error), false;
        T* t = dynamic_cast<T*>(o);
        if (!t) return f.Problem("the referenced object is of the wrong kind"), false;
        v = Ref<T>(t);
        return true;
    }
    static Json Write(const Ref<T>& v) {
        if (!v) return nullptr;
        return Json{{"instance", AsObject(v.get())->GetInstanceID()}};
    }
    static void Kind(FieldInfo& i) { i.kind = ReferenceKindOf<T>(); }

private:
    static const Object* AsObject(const T* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return p;
        else
            return dynamic_cast<const Object*>(p);
    }
};

template <class T>
bool Fields::ReadNested(const Json& j, T& value, std::string_view pathPart) {
    if (!j.is_object()) return Problem("expected an object"), false;
    if (!pathPart.empty()) PushPath(pathPart);
    const Json* saved = source_;
    auto savedNames = std::move(names_);
    names_.clear();
    source_ = &j;
    const size_t before = problems_.size();
    value.Describe(*this);
    CheckUnknownKeys();
    source_ = saved;
    names_ = std::move(savedNames);
    if (!pathPart.empty()) PopPath();
    return problems_.size() == before;
}

template <Described T>
std::vector<FieldProblem> ReadRecord(const Json& j, T& record, RefResolver* resolver,
                                     Fields::UnknownKeys unknown) {
    if (!j.is_object()) return {{"", "expected an object"}};
    Fields f = Fields::Reader(j, resolver, unknown);
    record.Describe(f);
    f.CheckUnknownKeys();
    return f.problems();
}

}  // namespace platform
