#pragma once
// Named assets that scene files refer to as "clip:NAME", "mesh:NAME", "material:NAME",
// "template:NAME": sound clips, meshes, materials, template trees. Each kind of asset
// registers its instances here; the scene loader resolves names through it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Registry.h"

namespace host {

class Assets {
public:
    // A name already taken gets the new asset. The table gives up only its own share of the
    // earlier one, which lives on while anything else shares it (a material showing an earlier
    // picture of the same file): what the table hands out raw is a view, see Texture.h.
    template <class T>
    T* add(const std::string& kind, const std::string& name, std::shared_ptr<T> asset) {
        T* raw = asset.get();
        items_[kind][name] = std::shared_ptr<void>(asset, raw);
        return raw;
    }
    void* find(const std::string& kind, const std::string& name) const {
        auto k = items_.find(kind);
        if (k == items_.end()) return nullptr;
        auto it = k->second.find(name);
        return it == k->second.end() ? nullptr : it->second.get();
    }
    template <class T>
    T* get(const std::string& kind, const std::string& name) const {
        return static_cast<T*>(find(kind, name));
    }
    // The name an asset was registered under ("" when unknown), for reports.
    std::string nameOf(const std::string& kind, const void* asset) const {
        auto k = items_.find(kind);
        if (k == items_.end()) return {};
        for (auto& [n, p] : k->second)
            if (p.get() == asset) return n;
        return {};
    }
    std::vector<std::string> names(const std::string& kind) const {
        std::vector<std::string> out;
        auto k = items_.find(kind);
        if (k != items_.end())
            for (auto& [n, p] : k->second) out.push_back(n);
        return out;
    }

private:
    std::map<std::string, std::map<std::string, std::shared_ptr<void>>> items_;
};

// Field traits for a pointer to an asset type: `HOST_ASSET_FIELD(AudioClip, "clip")` beside
// the asset type (which has a `name`) lets components hold `AudioClip*` fields set from
// "clip:NAME"; the Value of an asset carries the whole "clip:NAME" text.
#define HOST_ASSET_FIELD(Type, Prefix)                                                    \
    template <>                                                                           \
    struct FieldTraits<Type*> {                                                           \
        static FieldType type() { return FieldType(FieldKind::Asset, Prefix); }           \
        static Value get(Type* x) { return Value::ofAsset(x, x ? Prefix ":" + x->name : std::string()); } \
        static bool set(Type*& x, const Value& v, std::string& err) {                     \
            if (v.kind == Value::Kind::None) {                                            \
                x = nullptr;                                                              \
                return true;                                                              \
            }                                                                             \
            if (v.kind != Value::Kind::Asset || v.s.rfind(Prefix ":", 0) != 0) {          \
                err = std::string("expected \"") + Prefix + ":NAME\"";                    \
                return false;                                                             \
            }                                                                             \
            x = static_cast<Type*>(v.asset);                                              \
            return true;                                                                  \
        }                                                                                 \
        static void remap(Type*&, const RefMap&) {}                                       \
    };

}  // namespace host
