#pragma once
// A loosely typed value used wherever fields and operations are reached by name: scene
// files, event bindings, the scenario runner and the maintenance commands.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Color.h"
#include "host/Math.h"

namespace host {

class Object;
class Component;

struct Value {
    enum class Kind { None, Bool, Int, Float, String, Vec3, Color, Object, Component, Asset, List };
    Kind kind = Kind::None;
    bool b = false;
    std::int64_t i = 0;
    double f = 0;
    std::string s;  // text, or the asset's name for Asset
    host::Vec3 v;
    host::Color c;
    host::Object* object = nullptr;
    host::Component* component = nullptr;
    void* asset = nullptr;
    std::vector<Value> list;

    static Value none() { return {}; }
    static Value ofBool(bool x) { Value r; r.kind = Kind::Bool; r.b = x; return r; }
    static Value ofInt(std::int64_t x) { Value r; r.kind = Kind::Int; r.i = x; return r; }
    static Value ofFloat(double x) { Value r; r.kind = Kind::Float; r.f = x; return r; }
    static Value ofString(std::string x) { Value r; r.kind = Kind::String; r.s = std::move(x); return r; }
    static Value ofVec3(host::Vec3 x) { Value r; r.kind = Kind::Vec3; r.v = x; return r; }
    static Value ofColor(host::Color x) { Value r; r.kind = Kind::Color; r.c = x; return r; }
    static Value ofObject(host::Object* x) { Value r; r.kind = Kind::Object; r.object = x; return r; }
    static Value ofComponent(host::Component* x) { Value r; r.kind = Kind::Component; r.component = x; return r; }
    static Value ofAsset(void* x, std::string name) { Value r; r.kind = Kind::Asset; r.asset = x; r.s = std::move(name); return r; }
    static Value ofList(std::vector<Value> x) { Value r; r.kind = Kind::List; r.list = std::move(x); return r; }

    bool isNumber() const { return kind == Kind::Int || kind == Kind::Float || kind == Kind::Bool; }
    double number() const { return kind == Kind::Float ? f : kind == Kind::Int ? double(i) : kind == Kind::Bool ? (b ? 1 : 0) : 0; }
    // Text for reports and failed checks: numbers as the shortest text that reads back the same.
    std::string toString() const;
};

// Shortest decimal text that reads back as the same float ("3", "2.5", "0.1").
std::string floatText(float x);

}  // namespace host
