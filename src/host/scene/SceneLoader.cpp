/*
 * Turns a scene or template JSON file into detached object trees, gathering errors with file, line
 * and column. Each tree is built in two steps: shaping makes its objects, expands template copies
 * and records a task for each, then the tasks are run in order to set keys and components. Fields
 * that refer to objects or components are queued as jobs and applied in resolve(), after the
 * scene's own trees exist, because an address may point anywhere among them. Tasks and jobs hold
 * raw pointers into the parsed documents, so those documents stay in memory for as long as the
 * build. Object and byte counts are shared by the whole build, and passing either limit ends it.
 * The loader's entry points each run a fresh build and hand over its trees only when it reported
 * no error.
 */
#include "host/scene/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "host/FileRead.h"
#include "host/World.h"
#include "host/scene/Address.h"
#include "host/scene/JsonPositions.h"
#include "host/ui/Utf8.h"

namespace host {

// The scene keeps ownership of the returned tree. The result is null for a name that has no tree,
// which includes a template from a file that no object field asked for with "template:NAME".
Object* LoadedScene::findTemplate(const std::string& templateName) const {
    auto it = templates.find(templateName);
    return it == templates.end() ? nullptr : it->second.get();
}

// Each item is a pointer to an element of `bindings`, passed through the untyped asset form of
// Value. The result is usable only while that vector lives and does not grow; applyField therefore
// keeps its list alive until the field has been set.
Value bindingsValue(const Bindings& bindings) {
    std::vector<Value> items;
    items.reserve(bindings.size());
    for (const Binding& b : bindings) items.push_back(Value::ofAsset(const_cast<Binding*>(&b), "binding"));
    return Value::ofList(std::move(items));
}

namespace {

constexpr const char* kRectClass = "RectTransform";
// Counts template copies nested in one another, not objects nested as children: only copyShape
// raises the depth.
constexpr int kMaxTemplateDepth = 32;
constexpr std::size_t kMaxFileBytes = 64u * 1024 * 1024;

// Texts from a file are shown in errors escaped and cut to this many characters.
constexpr std::size_t kShownCharacters = 100;
constexpr std::size_t kShownPathCharacters = 200;
constexpr std::size_t kShownReasonCharacters = 1000;
// One further entry, the notice that the rest are not shown, may follow these.
constexpr std::size_t kMaxErrors = 1000;

// A name or text from a file as errors show it: quoted, with control characters and broken
// bytes escaped, and cut short.
std::string shown(std::string_view text, std::size_t limit = kShownCharacters) {
    return "\"" + utf8::printable(text, limit) + "\"";
}

// Held through a unique_ptr in Build, so its address and its nodes stay put while further files
// are read. Tasks, jobs and contexts all point here.
struct Document {
    std::string file;  // as shown in errors
    JsonDocument json;
    bool ok = false;
};

// One object of a tree being built: the node it comes from, and for a template copy the
// copy's own entry, applied after the template's content.
struct Task {
    // Object stands for an authored entry handled by fillObject, CopyKeys for the entry that made
    // a template copy, handled by fillCopyKeys.
    enum class Kind { Object, CopyKeys };
    Kind kind = Kind::Object;
    Object* object = nullptr;  // detached
    const JsonNode* node = nullptr;
    const Document* doc = nullptr;
    std::string label;   // "template \"Cone\", " inside a scene's template tree
    // An index into Build's task list, not a pointer, because that list reallocates as it grows;
    // -1 means the object is not inside a copy.
    int localTask = -1;  // the task of the enclosing template copy's root
    std::string localName;
};

// Who a value belongs to, for error texts and for resolving references.
struct Context {
    const Document* doc = nullptr;
    std::string label;
    Object* object = nullptr;
    std::string component;
    std::string field;
    int localTask = -1;
    std::string localName;
};

// A reference field put off until resolve(). The component belongs to a tree that was already
// shaped, and the node to a document the build keeps, so both pointers hold until the job is run.
struct Job {
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
    const JsonNode* node = nullptr;
    Context ctx;
};

// What is known about one template name. A null node with `missing` false means its file was found
// but could not be read or parsed; read() has put that in the errors, so users of the template add
// nothing.
struct TemplateSource {
    const JsonNode* node = nullptr;
    const Document* doc = nullptr;
    bool missing = false;  // no such file (a file that did not parse has reported already)
};

// Tells which fields setField must put off. A list counts when its elements do, at any nesting, so
// a list of object references waits as a whole.
bool isReferenceType(const FieldType& t) {
    switch (t.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
        case FieldKind::Bindings:
            return true;
        case FieldKind::List:
            return t.element && isReferenceType(*t.element);
        default:
            return false;
    }
}

// Converts plain JSON without looking at the field's type; the field's own setter judges whether
// the value suits. It fails when an object occurs at any depth, as in [1, {}], and then leaves
// `out` as it was.
bool genericValue(const JsonNode& n, Value& out) {
    switch (n.type) {
        case JsonNode::Type::Null:
            out = Value::none();
            return true;
        case JsonNode::Type::Bool:
            out = Value::ofBool(n.b);
            return true;
        case JsonNode::Type::Int:
            out = Value::ofInt(n.i);
            return true;
        case JsonNode::Type::Float:
            out = Value::ofFloat(n.f);
            return true;
        case JsonNode::Type::String:
            out = Value::ofString(std::string(n.str()));
            return true;
        case JsonNode::Type::Array: {
            std::vector<Value> items(n.count);
            for (std::size_t k = 0; k < n.count; ++k)
                if (!genericValue(n.items()[k], items[k])) return false;
            out = Value::ofList(std::move(items));
            return true;
        }
        case JsonNode::Type::Object:
            return false;
    }
    return false;
}

// The keys that applyObjectKey can set. Its last branch takes whatever is left to be the scale, so
// a key added here needs a branch there too.
bool isObjectKey(std::string_view key) {
    return key == "name" || key == "tag" || key == "active" || key == "position" || key == "rotation" ||
           key == "scale";
}

// Builds one file's trees: first the shape of each tree (objects and template copies),
// then its content (keys and components), and once every tree stands, the references.
class Build {
public:
    // The world, registry, assets and root path are kept by reference and must outlive the build.
    // With `standalone` set, addresses that do not resolve are mostly not reported, see lookup().
    Build(World& world, const Registry& registry, const Assets& assets, const std::string& scenesRoot,
          bool standalone, std::size_t objectLimit, std::size_t byteLimit)
        : world_(world),
          registry_(registry),
          assets_(assets),
          scenesRoot_(scenesRoot),
          standalone_(standalone),
          objectLimit_(objectLimit),
          byteLimit_(byteLimit) {}

    // The caller reads these three after the build. Any entry in `errors` means that the trees may
    // be incomplete and must not be used.
    std::vector<std::string> errors;
    std::vector<std::unique_ptr<Object>> roots;
    std::map<std::string, std::unique_ptr<Object>> templates;

    // Returns null when the file cannot be read or parsed, with the reason already in `errors`.
    // The pointer stays valid for the life of the build.
    const Document* read(const std::string& path) {
        auto doc = std::make_unique<Document>();
        doc->file = utf8::printable(path, kShownReasonCharacters);
        // A FIFO or a device would block the load or never end; a scene is a file of a size
        // an author writes.
        std::string text, error;
        if (readRegularFile(path, kMaxFileBytes, text, error) != FileRead::Read) {
            errors.push_back(doc->file + ": " + error);
            return nullptr;
        }
        std::vector<JsonError> jsonErrors;
        doc->ok = doc->json.parse(std::move(text), jsonErrors);
        for (auto& e : jsonErrors)
            errors.push_back(doc->file + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) +
                             ": " + e.message);
        // Kept even when the parse failed, so that firstFile() can still name the file the load
        // began with.
        documents_.push_back(std::move(doc));
        return documents_.back()->ok ? documents_.back().get() : nullptr;
    }

    void scene(const Document& doc) {
        const JsonNode& top = doc.json.root();
        if (top.type != JsonNode::Type::Object) {
            report(doc, top, {}, "a scene file holds an object with \"objects\" and \"templates\"");
            return;
        }
        // The object list is only remembered here and built after the loop: "templates" may come
        // later in the file than "objects", and a copy can find a scene template only once it is
        // indexed.
        const JsonNode* objects = nullptr;
        for (const JsonNode& m : top.items()) {
            if (m.key() == "objects" || m.key() == "templates") {
                if (m.type != JsonNode::Type::Array) {
                    report(doc, m, {}, shown(m.key()) + " must be a list, got " + m.typeName());
                    continue;
                }
                if (m.key() == "objects") objects = &m;
                if (m.key() == "templates") indexSceneTemplates(doc, m);
            } else if (m.key() == "generated") {
                generatedKey(doc, m);
            } else {
                reportAtKey(doc, m, {}, "unknown scene key " + shown(m.key()));
            }
        }
        if (objects)
            for (const JsonNode& o : objects->items()) {
                // A null tree has had its error reported, so the loop goes on to find the errors
                // of the other objects too.
                std::unique_ptr<Object> tree = buildTree(o, doc, {});
                if (tree) roots.push_back(std::move(tree));
            }
        // Builds each scene template on its own, used or not, so errors in an unused one are
        // reported as well. Copies in the scene are expanded from the JSON and share nothing with
        // these trees. The walk is safe against changes because templateTree does not add to
        // sceneTemplates_.
        for (auto& [name, source] : sceneTemplates_) templateTree(name, nullptr, doc);
    }

    // The entry must be in fileTemplates_ before templateTree is called: without a place to report
    // at, that method looks only in the two maps and never opens a file.
    void templateAlone(const std::string& name, const std::string& file) {
        const Document* doc = read(file);
        if (!doc) return;
        fileTemplates_[name] = {&doc->json.root(), doc};
        templateTree(name, nullptr, *doc);
    }

    // References: every job may make template trees, which add jobs of their own.
    void resolve() {
        // Objects that survive a change of scene can be addressed from the new one. They come
        // before the new roots in the search list.
        for (auto& r : world_.roots())
            if (r->keptAcrossLoads() && !r->destroyed()) sceneRoots_.push_back(r.get());
        for (auto& r : roots) sceneRoots_.push_back(r.get());
        for (std::size_t k = 0; k < jobs_.size() && !overLimit_; ++k) {
            // A copy, not a reference: applying a "template:NAME" field can build a tree whose own
            // reference fields are pushed onto jobs_, which may move its elements. The loop tests
            // the size afresh on each turn and so reaches those jobs as well.
            const Job job = jobs_[k];
            applyField(*job.component, *job.field, *job.node, job.ctx);
        }
    }

private:
    // ---- errors ----
    std::string where(const Context& ctx) const {
        // Gives, for instance: template "Cone", object "Cone", component Light, field color. Parts
        // that are not set are left out, and an entirely empty context gives an empty text, for
        // which add() also drops the separator.
        std::string w = ctx.label;
        if (ctx.object) w += "object " + shown(ctx.object->path(), kShownPathCharacters);
        if (!ctx.component.empty()) w += ", component " + ctx.component;
        if (!ctx.field.empty()) w += ", field " + ctx.field;
        return w;
    }
    void add(const Document& doc, std::size_t offset, const std::string& place, const std::string& text) {
        int line = 0, column = 0;
        doc.json.lineColumn(offset, line, column);
        const std::string at = doc.file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
        // Reasons quote what the file holds (addresses, names of operations and values), so
        // they are shown the way the file's texts are.
        const std::string reason = utf8::printable(text, kShownReasonCharacters);
        // Past so many, more errors of a file tell nothing new and would only fill memory.
        if (errors.size() > kMaxErrors) return;
        // A template used by several copies reports a fault once.
        if (!reported_.insert(at + reason).second) return;
        // With 1000 entries stored, the next new error is replaced by this notice, making 1001;
        // the size test above then drops whatever follows. Repeated errors do not trigger the
        // notice, as they are filtered out first.
        if (errors.size() == kMaxErrors) {
            errors.push_back(firstFile(doc) + ": more than " + std::to_string(kMaxErrors) +
                             " errors; the rest are not shown");
            return;
        }
        errors.push_back(at + (place.empty() ? "" : place + ": ") + reason);
    }
    void report(const Document& doc, const JsonNode& n, const Context& ctx, const std::string& reason) {
        add(doc, n.offset, where(ctx), reason);
    }
    void reportAtKey(const Document& doc, const JsonNode& n, const Context& ctx, const std::string& reason) {
        add(doc, n.keyOffset, where(ctx), reason);
    }
    void report(const JsonNode& n, const Context& ctx, const std::string& reason) {
        report(*ctx.doc, n, ctx, reason);
    }

    // The tool that wrote a file says so at its top; the file loads as if it did not.
    void generatedKey(const Document& doc, const JsonNode& m) {
        if (m.type != JsonNode::Type::String)
            report(doc, m, {}, "\"generated\" must name the tool that writes the file, got " + m.shortText());
    }
    // "generated" is accepted only on the node that is the whole document, which for tasks means
    // the top of a template file. On an object deeper in a file it is reported as an unknown key.
    bool isGeneratedKey(const Task& task, const JsonNode& m) const {
        return m.key() == "generated" && task.node == &task.doc->json.root();
    }

    // ---- templates ----
    void indexSceneTemplates(const Document& doc, const JsonNode& list) {
        for (const JsonNode& t : list.items()) {
            const JsonNode* name = t.type == JsonNode::Type::Object ? t.member("name") : nullptr;
            if (!name || name->type != JsonNode::Type::String || name->str().empty()) {
                report(doc, t, {}, "a template needs a \"name\"");
                continue;
            }
            const std::string templateName(name->str());
            // The first template of a name stays in use; later ones are reported and ignored.
            if (sceneTemplates_.count(templateName)) {
                report(doc, *name, {}, "a second template named " + shown(templateName));
                continue;
            }
            sceneTemplates_[templateName] = {&t, &doc};
        }
    }

    // Looks in the scene's own templates first, so one of them hides a file of the same name. On
    // false either an error was added here or read() reported the file earlier.
    bool findTemplate(const std::string& name, const JsonNode& at, const Document& atDoc,
                      TemplateSource& out) {
        auto s = sceneTemplates_.find(name);
        if (s != sceneTemplates_.end()) {
            out = s->second;
            return true;
        }
        const std::string file = scenesRoot_ + "/templates/" + name + ".json";
        auto f = fileTemplates_.find(name);
        // An answer from an earlier lookup is reused. For a new name, an empty one or one
        // containing ".." counts as missing without a look at the disk, so "a..b" is refused as
        // well.
        const bool missing = f != fileTemplates_.end()
                                 ? f->second.missing
                                 : name.empty() || name.find("..") != std::string::npos ||
                                       !std::filesystem::is_regular_file(file);
        if (missing) {
            // Remembered so the disk is not asked again, while each further use still gets its own
            // error at its own position.
            fileTemplates_[name].missing = true;
            add(atDoc, at.offset, {},
                "no template " + shown(name) + " (neither in the scene's templates nor " +
                    utf8::printable(file, kShownPathCharacters) + ")");
            return false;
        }
        if (f != fileTemplates_.end()) {
            out = f->second;
            return out.node != nullptr;
        }
        const Document* doc = read(file);
        // Stored even when reading failed: the null node makes later uses return false without
        // reading the file, or reporting its errors, a second time.
        fileTemplates_[name] = {doc ? &doc->json.root() : nullptr, doc};
        out = fileTemplates_[name];
        return out.node != nullptr;
    }

    // The detached tree of a template, made once per load.
    Object* templateTree(const std::string& name, const JsonNode* at, const Document& atDoc) {
        auto built = templates.find(name);
        if (built != templates.end()) return built->second.get();
        if (building_.count(name)) return nullptr;  // an object field of the template names itself
        TemplateSource source;
        // With a position, the template is searched for and its file loaded if needed, and a
        // failure is reported there. Without one, the caller has entered the template in one of
        // the maps already.
        if (at) {
            if (!findTemplate(name, *at, atDoc, source)) return nullptr;
        } else {
            auto s = sceneTemplates_.find(name);
            auto f = fileTemplates_.find(name);
            if (s != sceneTemplates_.end())
                source = s->second;
            else if (f != fileTemplates_.end())
                source = f->second;
            if (!source.node) return nullptr;
        }
        building_.insert(name);
        // This local node ends up in a CopyKeys task that stays in tasks_ after the return. That
        // works because finishTree runs the task before buildCopy returns, and later code reads
        // only the task's object. Having no members, the entry also leaves no job pointing at it.
        JsonNode entry;  // a copy entry with no keys of its own: the template as authored
        entry.type = JsonNode::Type::Object;
        Frame frame;
        frame.label = "template " + shown(name) + ", ";
        std::unique_ptr<Object> tree = buildCopy(name, *source.node, *source.doc, entry, atDoc, frame);
        building_.erase(name);
        if (!tree) return nullptr;
        Object* raw = tree.get();
        templates[name] = std::move(tree);
        return raw;
    }

    // ---- shapes ----
    struct Frame {
        // A frame passes unchanged from an object to its children; copyShape makes a new one for
        // the inside of a copy. These three values go into each task and from there into the
        // contexts used for errors and addresses.
        std::string label;
        int localTask = -1;
        std::string localName;
    };

    // Shapes an entry and all below it, then fills exactly the tasks this added. The start index
    // is taken before shaping because tasks of earlier trees are in the same list and have been
    // run.
    std::unique_ptr<Object> buildTree(const JsonNode& n, const Document& doc, const Frame& frame) {
        const std::size_t firstTask = tasks_.size();
        Object* shape = shapeOf(n, doc, nullptr, frame, 0);
        return finishTree(shape, firstTask);
    }

    std::unique_ptr<Object> buildCopy(const std::string& name, const JsonNode& source,
                                      const Document& sourceDoc, const JsonNode& entry,
                                      const Document& entryDoc, const Frame& frame) {
        const std::size_t firstTask = tasks_.size();
        Object* shape = copyShape(name, source, sourceDoc, entry, entryDoc, nullptr, frame, 0);
        return finishTree(shape, firstTask);
    }

    // Fills in the content of the tree just shaped.
    std::unique_ptr<Object> finishTree(Object* shape, std::size_t firstTask) {
        std::unique_ptr<Object> tree = std::move(shapedRoot_);
        // The tree is dropped when shaping failed or a limit was passed. Tasks may then still
        // point at its objects, which does no harm after a limit because resolve() runs no jobs
        // once overLimit_ is set.
        if (!shape || tree.get() != shape || overLimit_) return nullptr;
        const std::size_t lastTask = tasks_.size();
        // The order of tasks decides which value wins. A copy's keys come after the template's
        // content, and an outer copy's keys after those of a copy inside it, so the outermost
        // entry has the last word. Jobs are queued in this same order, so overridden references
        // follow the rule too.
        for (std::size_t k = firstTask; k < lastTask && !overLimit_; ++k) {
            const Task task = tasks_[k];
            if (task.kind == Task::Kind::Object)
                fillObject(task);
            else
                fillCopyKeys(task);
        }
        return tree;
    }

    // Templates copied inside templates multiply: a small file can stand for billions of
    // objects, or a few copies of a long text for gigabytes. Counting objects, and the bytes
    // of what the load makes, as they are made stops such a load before the memory is spent.
    bool withinLimit(const Document& doc) {
        if (overLimit_) return false;
        // The limit itself is still allowed: with a limit of 3 the third object passes and the
        // fourth ends the build.
        if (++objects_ <= objectLimit_) return spend(doc, sizeof(Object));
        overLimit_ = true;
        errors.push_back(firstFile(doc) + ": too many objects (limit " + std::to_string(objectLimit_) + ")");
        return false;
    }
    // Charges bytes to the build and returns false when they do not fit. The error is added once;
    // from then on overLimit_ makes each call fail silently, and callers must return without
    // making the value. Nothing is ever given back, so this measures what was made in total, not
    // what is held now.
    bool spend(const Document& doc, std::size_t bytes) {
        if (overLimit_) return false;
        bytes_ += bytes;
        if (bytes_ <= byteLimit_) return true;
        overLimit_ = true;
        errors.push_back(firstFile(doc) + ": too much text and data (limit " + std::to_string(byteLimit_) +
                         " bytes)");
        return false;
    }
    const std::string& firstFile(const Document& doc) const {
        // A limit is a matter of the whole load, so its error names the file that started it, not
        // the template being expanded when it ran out.
        return documents_.empty() ? doc.file : documents_.front()->file;
    }
    // What a value of the file costs once made: every value, list item and text byte.
    static std::size_t costOf(const JsonNode& n) {
        // A member "position": [1, 2, 3] costs four times sizeof(Value), for the list and its
        // three numbers, plus 8 bytes for the key. The recursion is bounded by the reader's limit
        // on nesting.
        std::size_t bytes = sizeof(Value) + n.str().size() + n.key().size();
        for (const JsonNode& item : n.items()) bytes += costOf(item);
        return bytes;
    }

    // Returns a pointer that does not own the object. A child belongs to its parent; a root is
    // left in shapedRoot_, where finishTree picks it up, so only one tree can be in the making at
    // a time.
    Object* newShape(const std::string& name, Object* parent) {
        if (parent)
            return world_.attach(world_.createDetached(name), parent);  // stays detached with its parent
        shapedRoot_ = world_.createDetached(name);
        return shapedRoot_.get();
    }

    // Makes the object for an entry and its children, with names but no other content, and queues
    // a task for each. An entry with "template" goes to copyShape instead. Null means the entry
    // gave no object and, unless a limit had already ended the build, that an error was added for
    // it.
    Object* shapeOf(const JsonNode& n, const Document& doc, Object* parent, const Frame& frame, int depth) {
        if (overLimit_) return nullptr;
        const Context ctx{&doc, frame.label, parent, {}, {}, -1, {}};
        if (n.type != JsonNode::Type::Object) {
            report(doc, n, ctx, "an object entry must be a JSON object, got " + std::string(n.typeName()));
            return nullptr;
        }
        if (const JsonNode* t = n.member("template")) {
            if (t->type != JsonNode::Type::String) {
                report(doc, *t, ctx, "\"template\" must be a template name, got " + t->shortText());
                return nullptr;
            }
            TemplateSource source;
            const std::string templateName(t->str());
            if (!findTemplate(templateName, *t, doc, source)) return nullptr;
            // expanding_ lists the templates whose inside is being shaped right now. If "Cone" has
            // a child {"template": "Cone"}, the name is found here while the child is shaped,
            // which stops an expansion that would have no end.
            if (depth > kMaxTemplateDepth || std::count(expanding_.begin(), expanding_.end(), templateName)) {
                report(doc, *t, ctx, "template " + shown(templateName) + " contains a copy of itself");
                return nullptr;
            }
            return copyShape(templateName, *source.node, *source.doc, n, doc, parent, frame, depth);
        }
        // An object without a usable name gets this one, so that its children and fields are still
        // checked in the same run.
        std::string name = "?";
        const JsonNode* nameNode = n.member("name");
        if (!nameNode)
            report(doc, n, ctx, "an object needs a \"name\"");
        else if (nameNode->type != JsonNode::Type::String)
            report(doc, *nameNode, ctx, "\"name\" must be a text, got " + nameNode->shortText());
        else
            name = std::string(nameNode->str());
        // Charged before the object is made, so that the build stops ahead of the allocation.
        if (!withinLimit(doc) || !spend(doc, name.size())) return nullptr;
        Object* o = newShape(name, parent);
        Task task;
        task.object = o;
        task.node = &n;
        task.doc = &doc;
        task.label = frame.label;
        task.localTask = frame.localTask;
        task.localName = frame.localName;
        // Pushed before the children are shaped, so a parent's content is filled before theirs,
        // and the root of a copy gets the index that copyShape noted for it.
        tasks_.push_back(task);
        if (const JsonNode* children = n.member("children")) {
            if (children->type != JsonNode::Type::Array) {
                report(doc, *children, {&doc, frame.label, o, {}, {}, -1, {}},
                       "\"children\" must be a list, got " + std::string(children->typeName()));
            } else {
                for (const JsonNode& c : children->items()) {
                    if (overLimit_) break;
                    // The result is not needed: the child is attached to `o` already, and one that
                    // failed does not keep its siblings from being checked. Depth is passed on
                    // unchanged because a child is not a further template copy.
                    shapeOf(c, doc, o, frame, depth);
                }
            }
        }
        return o;
    }

    // A copy of template `name` (authored at `source`) made by the copy entry `entry`.
    Object* copyShape(const std::string& name, const JsonNode& source, const Document& sourceDoc,
                      const JsonNode& entry, const Document& entryDoc, Object* parent, const Frame& outer,
                      int depth) {
        expanding_.push_back(name);
        Frame inner;
        inner.label = outer.label;
        // The next task to be pushed will be the one for the copy's root, so the current size is
        // its index. This holds too when the template is itself a copy of another: the inner call
        // notes the same index, and both mean the same object.
        inner.localTask = static_cast<int>(tasks_.size());
        const JsonNode* authored = source.type == JsonNode::Type::Object ? source.member("name") : nullptr;
        // The root's name as the template's author wrote it. It is recorded separately because the
        // copy may be renamed just below, and scopeOf passes it on for addresses written inside
        // the template. A template without a name of its own at the top uses the template's name.
        inner.localName =
            authored && authored->type == JsonNode::Type::String ? std::string(authored->str()) : name;
        // Shaped with the source's document, since positions in the template's nodes count in that
        // file, while the copy's keys further down keep the document of the entry.
        Object* root = shapeOf(source, sourceDoc, parent, inner, depth + 1);
        expanding_.pop_back();
        if (!root) return nullptr;
        // The copy's name is known before its content, so errors inside it name the copy.
        const JsonNode* copyName = entry.member("name");
        if (copyName && copyName->type == JsonNode::Type::String) root->setName(std::string(copyName->str()));
        Task keys;
        keys.kind = Task::Kind::CopyKeys;
        keys.object = root;
        keys.node = &entry;
        keys.doc = &entryDoc;
        keys.label = outer.label;
        keys.localTask = inner.localTask;
        keys.localName = inner.localName;
        // Must follow the shaping of the whole template, so that its keys and overrides are
        // applied over finished content.
        tasks_.push_back(keys);
        return root;
    }

    // ---- content ----
    Context contextOf(const Task& task, Object* o) const {
        return Context{task.doc, task.label, o, {}, {}, task.localTask, task.localName};
    }

    // Sets an object's own keys first, then its components, then the "rect" fields. Children are
    // not touched, as they have tasks of their own. Each error is reported and the rest still
    // applied, so one run shows as many as possible.
    void fillObject(const Task& task) {
        Object* o = task.object;
        const JsonNode& n = *task.node;
        const Context ctx = contextOf(task, o);
        const JsonNode* rect = n.member("rect");
        const JsonNode* components = n.member("components");
        if (components && components->type != JsonNode::Type::Array) {
            report(*components, ctx,
                   "\"components\" must be a list, got " + std::string(components->typeName()));
            components = nullptr;
        }
        for (const JsonNode& m : n.items()) {
            const std::string_view key = m.key();
            if (key == "name" || key == "children" || key == "components" || key == "rect") continue;
            if (isGeneratedKey(task, m)) {
                generatedKey(*task.doc, m);
                continue;
            }
            if (key == "template" || key == "overrides") {
                if (key == "overrides" && !n.member("template"))
                    reportAtKey(*task.doc, m, ctx, "\"overrides\" belongs to a template copy");
                continue;
            }
            if (isObjectKey(key)) {
                applyObjectKey(*o, std::string(key), m, ctx);
                continue;
            }
            reportAtKey(*task.doc, m, ctx, "unknown object key " + shown(key));
        }
        const ClassInfo* rectInfo = rect ? registry_.find(kRectClass) : nullptr;
        if (rect && !rectInfo) {
            reportAtKey(*task.doc, *rect, ctx,
                        "\"rect\" needs the RectTransform component, which is not registered");
            rect = nullptr;
        }
        if (rect && rect->type != JsonNode::Type::Object) {
            report(
                *rect, ctx,
                "\"rect\" must be an object of RectTransform fields, got " + std::string(rect->typeName()));
            rect = nullptr;
        }
        if (rect) {
            // The layout component comes first, as other UI components expect to find it.
            bool listed = false;
            if (components)
                for (const JsonNode& c : components->items()) {
                    const JsonNode* type = c.member("type");
                    listed =
                        listed || (type && type->type == JsonNode::Type::String && type->str() == kRectClass);
                }
            // Not added here when the component list names it too, because addComponent would then
            // make a second one; in that case it takes its place from the list.
            if (!listed && !o->getByType(kRectClass)) o->addComponent(registry_.create(kRectClass));
        }
        if (components)
            for (const JsonNode& c : components->items()) addComponent(*o, c, ctx);
        // Applied after the component list, when the layout component exists whichever way it was
        // made. A field given both in its list entry and in "rect" ends up with the value from
        // "rect".
        if (rect) {
            Component* layout = o->getByType(kRectClass);
            Context rctx = ctx;
            rctx.component = kRectClass;
            for (const JsonNode& m : rect->items()) {
                const std::string key(m.key());
                const FieldInfo* f = rectInfo->field(key);
                rctx.field = key;
                if (!f) {
                    rctx.field.clear();
                    reportAtKey(*task.doc, m, rctx, "unknown field " + shown(key));
                    continue;
                }
                setField(*layout, *f, m, rctx);
            }
        }
    }

    // Applies the keys of a copy entry to the copy's root, whose template content has been filled
    // by earlier tasks. What the entry may hold is limited to object keys and overrides;
    // components and children can come only from the template.
    void fillCopyKeys(const Task& task) {
        Object* root = task.object;
        const JsonNode& entry = *task.node;
        Context ctx = contextOf(task, root);
        // Outside the copy the copy's own keys resolve in the scene around it.
        for (const JsonNode& m : entry.items()) {
            const std::string_view key = m.key();
            if (key == "template") continue;
            if (isGeneratedKey(task, m)) {
                generatedKey(*task.doc, m);
                continue;
            }
            // copyShape has set the name already, but silently passes over one that is not a text,
            // so the error is made here.
            if (key == "name") {
                if (m.type != JsonNode::Type::String)
                    report(m, ctx, "\"name\" must be a text, got " + m.shortText());
                continue;
            }
            if (isObjectKey(key)) {
                applyObjectKey(*root, std::string(key), m, ctx);
            } else if (key == "overrides") {
                applyOverrides(*root, m, ctx);
            } else if (key == "components" || key == "children" || key == "rect") {
                reportAtKey(
                    *task.doc, m, ctx,
                    "a template copy takes only name, tag, active, position, rotation, scale and overrides");
            } else {
                reportAtKey(*task.doc, m, ctx, "unknown object key " + shown(key));
            }
        }
    }

    // Takes three forms of key: PATH#Class.field, #Class.field for the first such component in the
    // copy, and an object key with or without a path before it. Entries are applied in file order,
    // and a bad one is reported and skipped without stopping the rest.
    void applyOverrides(Object& root, const JsonNode& overrides, const Context& copyCtx) {
        if (overrides.type != JsonNode::Type::Object) {
            report(overrides, copyCtx,
                   "\"overrides\" must be an object, got " + std::string(overrides.typeName()));
            return;
        }
        for (const JsonNode& m : overrides.items()) {
            const std::string key(m.key());
            // For "Hand#Light.color" the '#' is at 4, leaving "Light.color" with its dot at 5, so
            // the path is "Hand", the class "Light" and the field "color". The first dot after the
            // '#' divides, so a class name cannot hold one.
            const std::size_t hash = key.find('#');
            if (hash != std::string::npos) {
                const std::string path = key.substr(0, hash);
                const std::string rest = key.substr(hash + 1);
                const std::size_t dot = rest.find('.');
                if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
                    reportAtKey(*copyCtx.doc, m, copyCtx,
                                "override " + shown(key) + " must name PATH#Class.field or #Class.field");
                    continue;
                }
                const std::string className = rest.substr(0, dot);
                const std::string fieldName = rest.substr(dot + 1);
                Component* c = nullptr;
                if (path.empty()) {
                    // Depth first, the object itself before its children, children in order. A
                    // component on the root therefore wins over those below it, and one deep under
                    // the first child wins over one directly on the second.
                    std::function<Component*(Object&)> first = [&](Object& o) -> Component* {
                        if (Component* here = o.getByType(className)) return here;
                        for (auto& ch : o.children())
                            if (Component* below = first(*ch)) return below;
                        return nullptr;
                    };
                    c = first(root);
                    if (!c) {
                        reportAtKey(*copyCtx.doc, m, copyCtx,
                                    "override " + shown(key) + ": the copy has no " +
                                        utf8::printable(className, kShownCharacters));
                        continue;
                    }
                } else {
                    Object* o = root.findPath(path);
                    if (!o) {
                        reportAtKey(*copyCtx.doc, m, copyCtx,
                                    "override " + shown(key) + ": no object " + shown(path) + " in the copy");
                        continue;
                    }
                    c = o->getByType(className);
                    if (!c) {
                        reportAtKey(*copyCtx.doc, m, copyCtx,
                                    "override " + shown(key) + ": object " +
                                        shown(o->path(), kShownPathCharacters) + " has no " +
                                        utf8::printable(className, kShownCharacters));
                        continue;
                    }
                }
                Context ctx = copyCtx;
                // From here on errors name the object that holds the component, which for the form
                // without a path may lie well below the copy's root.
                ctx.object = &c->object();
                ctx.component = className;
                // The fields are those of the class registered for the component that was found,
                // not of a class looked up by the name in the key.
                const ClassInfo* info = registry_.of(*c);
                const FieldInfo* f = info ? info->field(fieldName) : nullptr;
                if (!f) {
                    reportAtKey(*copyCtx.doc, m, ctx, "unknown field " + shown(fieldName));
                    continue;
                }
                ctx.field = fieldName;
                setField(*c, *f, m, ctx);
                continue;
            }
            // The last dot divides here, unlike in the '#' form: "Hand.active" gives the path
            // "Hand" and the key "active", and a path may contain dots itself. With no dot the key
            // applies to the root of the copy.
            const std::size_t dot = key.rfind('.');
            Object* o = &root;
            std::string objectKey = key;
            if (dot != std::string::npos) {
                o = root.findPath(key.substr(0, dot));
                objectKey = key.substr(dot + 1);
                if (!o) {
                    reportAtKey(*copyCtx.doc, m, copyCtx,
                                "override " + shown(key) + ": no object " + shown(key.substr(0, dot)) +
                                    " in the copy");
                    continue;
                }
            }
            if (!isObjectKey(objectKey)) {
                reportAtKey(*copyCtx.doc, m, copyCtx,
                            "unknown override " + shown(key) +
                                " (use PATH#Class.field, #Class.field or an object key)");
                continue;
            }
            Context ctx = copyCtx;
            ctx.object = o;
            applyObjectKey(*o, objectKey, m, ctx);
        }
    }

    // Expects a key that isObjectKey accepts. A value of the wrong kind is reported and leaves the
    // object as it was. The cost is charged for each application, so a template's value counts
    // again for every copy made of it.
    void applyObjectKey(Object& o, const std::string& key, const JsonNode& v, const Context& ctx) {
        if (!spend(*ctx.doc, costOf(v))) return;
        Context kctx = ctx;
        auto fail = [&](const std::string& reason) {
            report(v, kctx, key + ": " + reason + ", got " + v.shortText());
        };
        if (key == "name" || key == "tag") {
            if (v.type != JsonNode::Type::String) return fail("expected a text");
            if (key == "name")
                o.setName(std::string(v.str()));
            else
                o.setTag(std::string(v.str()));
        } else if (key == "active") {
            if (v.type != JsonNode::Type::Bool) return fail("expected true or false");
            o.setActive(v.b);
        } else {
            Value value;
            Vec3 vec;
            std::string err;
            // An object somewhere in the value makes genericValue fail with no reason given, hence
            // the fallback text; otherwise the vector's own setter explains what is wrong.
            if (!genericValue(v, value) || !FieldTraits<Vec3>::set(vec, value, err))
                return fail(err.empty() ? "expected a vector [x, y, z]" : err);
            if (key == "position")
                o.setLocalPosition(vec);
            else if (key == "rotation")
                o.setLocalEulerAngles(vec);
            else
                o.setLocalScale(vec);
        }
    }

    // Creates the component and sets its fields in file order. An unknown field is reported and
    // skipped, while an entry without a known class adds no component at all.
    void addComponent(Object& o, const JsonNode& c, const Context& objectCtx) {
        if (c.type != JsonNode::Type::Object) {
            report(c, objectCtx, "a component entry must be an object, got " + std::string(c.typeName()));
            return;
        }
        const JsonNode* type = c.member("type");
        if (!type || type->type != JsonNode::Type::String) {
            report(type ? *type : c, objectCtx, "a component needs a \"type\" naming its class");
            return;
        }
        const std::string className(type->str());
        const ClassInfo* info = registry_.find(className);
        if (!info) {
            report(*type, objectCtx, "unknown component class " + shown(className));
            return;
        }
        // The registered size of the class is charged before the instance exists; its field values
        // are charged one by one in applyField.
        if (!spend(*objectCtx.doc, info->instanceBytes)) return;
        Component* component = o.addComponent(info->create());
        Context ctx = objectCtx;
        ctx.component = className;
        for (const JsonNode& m : c.items()) {
            const std::string key(m.key());
            if (key == "type") continue;
            const FieldInfo* f = info->field(key);
            if (!f) {
                reportAtKey(*ctx.doc, m, ctx, "unknown field " + shown(key));
                continue;
            }
            Context fctx = ctx;
            fctx.field = key;
            setField(*component, *f, m, fctx);
        }
    }

    // Values that need the finished tree wait for the second pass.
    void setField(Component& c, const FieldInfo& f, const JsonNode& v, const Context& ctx) {
        // At this point other objects may not exist yet, and "template:NAME" would need a tree of
        // its own. Plain values are set at once, so in an object's component they are in place
        // before any of its references.
        if (isReferenceType(f.type)) {
            jobs_.push_back({&c, &f, &v, ctx});
            return;
        }
        applyField(c, f, v, ctx);
    }

    // Converts a JSON value to the field's type and sets it. The field is left alone when
    // conversion fails, with convert() or makeBindings() having dealt with the error; a refusal by
    // the setter itself is reported here.
    void applyField(Component& c, const FieldInfo& f, const JsonNode& v, const Context& ctx) {
        // Charged before the value is made: a list of millions would cost its memory first.
        if (!spend(*ctx.doc, costOf(v))) return;
        if (f.type.kind == FieldKind::Bindings) {
            Bindings list;
            if (!makeBindings(v, ctx, list)) return;
            std::string err;
            if (!f.set(c, bindingsValue(list), err)) report(v, ctx, err);
            return;
        }
        Value value;
        if (!convert(f.type, v, ctx, value)) return;
        std::string err;
        if (f.set(c, value, err)) return;
        // "item 2: ..." from a list points at that item.
        const JsonNode* at = &v;
        if (v.type == JsonNode::Type::Array && err.rfind("item ", 0) == 0) {
            // For "item 2: must be positive" the colon is at 6, the digits are "2", and the error
            // moves to v.items()[2], the third item, with the text cut to "must be positive". A
            // text without a colon, with other characters in the number, or with an index past the
            // end is left whole and points at the list.
            const std::size_t colon = err.find(':');
            const std::string digits = err.substr(5, colon == std::string::npos ? 0 : colon - 5);
            if (!digits.empty() &&
                std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
                const std::size_t index = std::stoul(digits);
                if (index < v.count) {
                    at = &v.items()[index];
                    err = err.substr(colon + 2);
                }
            }
        }
        const std::string got = at->shortText();
        // Setters may quote the value themselves, so it is added only when their text does not
        // contain it yet.
        report(*at, ctx, err.find(got) == std::string::npos ? err + ", got " + got : err);
    }

    // Gives an address both places to be looked up in: the scene's roots, and the root of the
    // enclosing template copy if there is one. The index stays valid because tasks are never
    // removed. Overrides carry the index of their own copy, so their addresses have that copy as
    // the local part.
    AddressScope scopeOf(const Context& ctx) const {
        AddressScope scope;
        scope.roots = sceneRoots_;
        if (ctx.localTask >= 0 && static_cast<std::size_t>(ctx.localTask) < tasks_.size()) {
            scope.local = tasks_[static_cast<std::size_t>(ctx.localTask)].object;
            scope.localName = ctx.localName;
        }
        return scope;
    }

    // False (and an error unless a template is checked on its own) when it does not resolve.
    bool lookup(const JsonNode& v, const Context& ctx, AddressTarget& out) {
        std::string err;
        // The address must be a text; callers check this first, since any other type would be
        // looked up as an empty address.
        if (resolveAddress(registry_, scopeOf(ctx), std::string(v.str()), out, err)) return true;
        // Alone, a template cannot know the scenes it will be copied into.
        if (!(standalone_ && err.rfind("unknown component class", 0) != 0)) report(v, ctx, err);
        return false;
    }

    // Makes the value for one field or list item, and returns false when it must not be set. Types
    // without a case of their own are passed through as plain values, and whether a number, text
    // or list suits them is left to the field's setter.
    bool convert(const FieldType& type, const JsonNode& v, const Context& ctx, Value& out) {
        switch (type.kind) {
            case FieldKind::ObjectRef: {
                if (v.type == JsonNode::Type::Null) {
                    out = Value::none();
                    return true;
                }
                if (v.type != JsonNode::Type::String) {
                    report(v, ctx,
                           "expected an object address, \"template:NAME\" or null, got " + v.shortText());
                    return false;
                }
                if (v.str().rfind("template:", 0) == 0) {
                    // Skips the nine characters of the prefix, so "template:Cone" gives "Cone".
                    // The value is the template's detached tree itself, and all fields naming that
                    // template in one load share it.
                    const std::string name(v.str().substr(9));
                    Object* tree = templateTree(name, &v, *ctx.doc);
                    if (!tree) {
                        if (building_.count(name))
                            report(v, ctx, "template " + shown(name) + " refers to itself while it is made");
                        return false;
                    }
                    out = Value::ofObject(tree);
                    return true;
                }
                AddressTarget t;
                if (!lookup(v, ctx, t)) return false;
                if (t.null) {
                    out = Value::none();
                    return true;
                }
                Object* o = t.referredObject();
                if (!o) {
                    report(v, ctx, shown(v.str()) + " does not refer to an object");
                    return false;
                }
                out = Value::ofObject(o);
                return true;
            }
            case FieldKind::ComponentRef: {
                if (v.type == JsonNode::Type::Null) {
                    out = Value::none();
                    return true;
                }
                if (v.type != JsonNode::Type::String) {
                    report(v, ctx, "expected a component address or null, got " + v.shortText());
                    return false;
                }
                AddressTarget t;
                if (!lookup(v, ctx, t)) return false;
                // A component is preferred. An address that leads only to an object is passed on
                // as that object, and the field's setter then decides whether to take it.
                if (t.null) {
                    out = Value::none();
                } else if (Component* c = t.referredComponent()) {
                    out = Value::ofComponent(c);
                } else if (Object* o = t.referredObject()) {
                    out = Value::ofObject(o);
                } else {
                    report(v, ctx, shown(v.str()) + " does not refer to a component");
                    return false;
                }
                return true;
            }
            case FieldKind::Asset:
                return convertAsset(type.refType, v, ctx, out);
            case FieldKind::List: {
                if (v.type != JsonNode::Type::Array) {
                    report(v, ctx, "expected a list, got " + v.shortText());
                    return false;
                }
                if (!type.element) return false;
                std::vector<Value> items(v.count);
                // Conversion stands before `&& ok` in the loop so that it runs for each item even
                // after a failure; turned round, only the first bad item would be reported.
                bool ok = true;
                for (std::size_t k = 0; k < v.count; ++k)
                    ok = convert(*type.element, v.items()[k], ctx, items[k]) && ok;
                out = Value::ofList(std::move(items));
                return ok;
            }
            case FieldKind::Bindings:
                report(v, ctx, "event bindings cannot be items of a list");
                return false;
            default:
                if (!genericValue(v, out)) {
                    report(v, ctx, "expected " + type.describe() + ", got an object");
                    return false;
                }
                return true;
        }
    }

    // Accepts a name with or without its kind in front. For the kind "mesh", both "Cone" and
    // "mesh:Cone" look up "Cone", "sound:Cone" is an error, and "v2:Cone" is looked up whole,
    // because a prefix that is not purely letters is taken as part of the name.
    bool convertAsset(const std::string& kind, const JsonNode& v, const Context& ctx, Value& out) {
        if (v.type == JsonNode::Type::Null) {
            out = Value::none();
            return true;
        }
        if (v.type != JsonNode::Type::String) {
            report(v, ctx, "expected \"" + kind + ":NAME\", got " + v.shortText());
            return false;
        }
        std::string name(v.str());
        const std::size_t colon = name.find(':');
        if (colon != std::string::npos) {
            const std::string prefix = name.substr(0, colon);
            const bool word = !prefix.empty() && std::all_of(prefix.begin(), prefix.end(), [](char ch) {
                return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
            });
            if (prefix == kind) {
                // Only the first colon divides, so "mesh:a:b" looks up "a:b".
                name = name.substr(colon + 1);
            } else if (word) {
                report(v, ctx, "expected a " + kind + " (\"" + kind + ":NAME\"), got " + v.shortText());
                return false;
            }
        }
        void* asset = assets_.find(kind, name);
        if (!asset) {
            report(v, ctx, "unknown " + kind + " " + shown(name));
            return false;
        }
        out = Value::ofAsset(asset, kind + ":" + name);
        return true;
    }

    // Null gives an empty list and counts as success, so such a field is set to no bindings. One
    // bad item fails the whole field, but the others are still checked for errors.
    bool makeBindings(const JsonNode& v, const Context& ctx, Bindings& out) {
        if (v.type == JsonNode::Type::Null) return true;
        if (v.type != JsonNode::Type::Array) {
            report(v, ctx,
                   "expected a list of {\"target\", \"operation\", \"argument\"}, got " + v.shortText());
            return false;
        }
        bool ok = true;
        for (const JsonNode& item : v.items()) {
            Binding b;
            if (makeBinding(item, ctx, b))
                out.push_back(b);
            else
                ok = false;
        }
        return ok;
    }

    // Turns one entry into a resolved binding. The target is looked up first, because the
    // operation is searched for on what it leads to, and the operation in turn decides which
    // argument is allowed.
    bool makeBinding(const JsonNode& item, const Context& ctx, Binding& out) {
        if (item.type != JsonNode::Type::Object) {
            report(item, ctx,
                   "a binding is {\"target\", \"operation\", \"argument\"}, got " + item.shortText());
            return false;
        }
        const JsonNode* target = nullptr;
        const JsonNode* operation = nullptr;
        const JsonNode* argument = nullptr;
        // An unknown key makes the result false at the end but does not stop the checks, so faults
        // in the target or operation appear in the same run.
        bool ok = true;
        for (const JsonNode& m : item.items()) {
            if (m.key() == "target")
                target = &m;
            else if (m.key() == "operation")
                operation = &m;
            else if (m.key() == "argument")
                argument = &m;
            else {
                reportAtKey(*ctx.doc, m, ctx, "unknown binding key " + shown(m.key()));
                ok = false;
            }
        }
        if (!target || target->type != JsonNode::Type::String) {
            report(target ? *target : item, ctx, "a binding needs a \"target\" address");
            return false;
        }
        if (!operation || operation->type != JsonNode::Type::String) {
            report(operation ? *operation : item, ctx, "a binding needs an \"operation\" name");
            return false;
        }
        AddressTarget t;
        if (!lookup(*target, ctx, t)) return false;
        if (t.null) {
            report(*target, ctx, "a binding needs a target, not null");
            return false;
        }
        // When the address ends in a field, the binding acts on the component that field refers
        // to, otherwise on the component the address names. It may be null, as the check below
        // requires only an object.
        Component* component = t.field ? t.referredComponent() : t.component;
        Object* object = t.referredObject();
        if (!object) {
            report(*target, ctx, shown(target->str()) + " does not refer to an object");
            return false;
        }
        std::string err;
        const std::string operationName(operation->str());
        if (!Binding::resolve(registry_, object, component, operationName, out, err)) {
            report(*operation, ctx, err);
            return false;
        }
        const ArgKind kind = out.op ? out.op->arg : ArgKind::Bool;  // object operations take a bool
        // An argument is optional for every kind of operation. Without one, hasArgument is not set
        // here, which keeps "no argument" distinct from an argument of null, false or 0.
        if (!argument) return ok;
        Value value;
        bool fits = false;
        switch (kind) {
            case ArgKind::None:
                report(*argument, ctx, "operation " + shown(operationName) + " takes no argument");
                return false;
            case ArgKind::Bool:
                fits = argument->type == JsonNode::Type::Bool;
                value = Value::ofBool(argument->b);
                break;
            case ArgKind::Int:
            case ArgKind::Float:
                // Within the operation's own type: a whole number of 32 bits, or a number a
                // float holds.
                if (argument->type == JsonNode::Type::Int)
                    value =
                        kind == ArgKind::Int ? Value::ofInt(argument->i) : Value::ofFloat(argument->number());
                else if (argument->type == JsonNode::Type::Float)
                    value = Value::ofFloat(argument->f);
                // An argument that is no number leaves `value` empty for this test. A number
                // written with a fraction part, such as 3.0, reaches it as a float even for an Int
                // operation; if it fits, the next line stores it as a whole number.
                fits = argumentFits(kind, value);
                if (fits && kind == ArgKind::Int) value = Value::ofInt(intArgument(value));
                break;
            case ArgKind::String:
                fits = argument->type == JsonNode::Type::String;
                value = Value::ofString(std::string(argument->str()));
                break;
            case ArgKind::Object: {
                // An explicit null is a valid object argument: `value` stays empty and hasArgument
                // becomes true.
                if (argument->type == JsonNode::Type::Null) {
                    fits = true;
                    break;
                }
                if (argument->type != JsonNode::Type::String) break;
                AddressTarget a;
                if (!lookup(*argument, ctx, a)) return false;
                fits = true;
                if (!a.null) value = Value::ofObject(a.referredObject());
                break;
            }
        }
        if (!fits) {
            report(*argument, ctx,
                   "operation " + shown(operationName) + " takes " +
                       (kind == ArgKind::Int || kind == ArgKind::Object ? "an " : "a ") + argKindName(kind) +
                       " argument, got " + argument->shortText());
            return false;
        }
        out.hasArgument = true;
        out.argument = value;
        return ok;
    }

    // The references are borrowed from the SceneLoader whose method runs the build.
    World& world_;
    const Registry& registry_;
    const Assets& assets_;
    const std::string& scenesRoot_;
    const bool standalone_;
    const std::size_t objectLimit_;
    const std::size_t byteLimit_;
    // Both counts run over the entire build, template trees made during resolve() included.
    std::size_t objects_ = 0;
    std::size_t bytes_ = 0;
    // Once true it is never reset. Every stage tests it and stops, and finishTree then returns no
    // tree.
    bool overLimit_ = false;
    std::unique_ptr<Object> shapedRoot_;  // the root of the tree being shaped
    // Owns every file read so far, in reading order, with the file that started the load in front.
    std::vector<std::unique_ptr<Document>> documents_;
    std::map<std::string, TemplateSource> sceneTemplates_;
    // Templates looked for on disk, including those that were missing or failed, so each file is
    // read at most once per build.
    std::map<std::string, TemplateSource> fileTemplates_;
    std::set<std::string> building_;
    std::vector<std::string> expanding_;
    // Only ever appended to: Context and Frame refer to its entries by index long after the tasks
    // have run.
    std::vector<Task> tasks_;
    std::vector<Job> jobs_;
    // Filled by resolve(), so addresses cannot be looked up before it starts.
    std::vector<Object*> sceneRoots_;
    // Position and reason of each error so far. The place is left out of the key, since it differs
    // between copies of a template while the fault in the file is the same.
    std::set<std::string> reported_;
};

std::string stemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

// Trailing slashes are cut because paths are made by adding "/" and a name: "scenes//" becomes
// "scenes". A lone "/" is kept.
SceneLoader::SceneLoader(World& world, const Registry& registry, const Assets& assets, std::string scenesRoot)
    : world_(world), registry_(registry), assets_(assets), scenesRoot_(std::move(scenesRoot)) {
    while (scenesRoot_.size() > 1 && scenesRoot_.back() == '/') scenesRoot_.pop_back();
}

std::string SceneLoader::templateFile(const std::string& templateName) const {
    return scenesRoot_ + "/templates/" + templateName + ".json";
}

// Either fills `out` completely or leaves it untouched and returns false. Errors are appended, so
// the caller may collect those of several files in one list. The trees handed over are still
// detached, and their ownership passes to `out`.
bool SceneLoader::loadFile(const std::string& path, LoadedScene& out, std::vector<std::string>& errors) {
    Build build(world_, registry_, assets_, scenesRoot_, false, objectLimit_, byteLimit_);
    if (const Document* doc = build.read(path)) {
        build.scene(*doc);
        build.resolve();
    }
    // Any error at all discards the load. The trees built so far are freed with `build` when the
    // method returns.
    if (!build.errors.empty()) {
        errors.insert(errors.end(), build.errors.begin(), build.errors.end());
        return false;
    }
    out.name = stemOf(path);
    out.file = path;
    out.roots = std::move(build.roots);
    out.templates = std::move(build.templates);
    return true;
}

// Builds the template with nothing around it and throws the result away, keeping only the errors.
// Templates it copies can come only from files here, as there is no scene to define any. True
// means that this call added no error.
bool SceneLoader::checkTemplate(const std::string& templateName, std::vector<std::string>& errors) {
    Build build(world_, registry_, assets_, scenesRoot_, true, objectLimit_, byteLimit_);
    build.templateAlone(templateName, templateFile(templateName));
    build.resolve();
    errors.insert(errors.end(), build.errors.begin(), build.errors.end());
    return build.errors.empty();
}

// Checks each .json file under the root with a build and limits of its own; an empty result means
// no errors were found. Files under templates/ are checked alone, and the others are loaded as
// scenes.
std::vector<std::string> SceneLoader::checkAll() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(scenesRoot_, ec)) return {scenesRoot_ + ": no such folder"};
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(scenesRoot_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(fs::relative(it->path(), scenesRoot_).generic_string());
    // Directory order is not specified, so sorting keeps the order of the errors the same from run
    // to run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> errors;
    // A failure ends the walk early, but the files found before it are still checked below.
    if (ec) errors.push_back(scenesRoot_ + ": " + ec.message());
    for (const std::string& rel : files) {
        if (rel.rfind("templates/", 0) == 0) {
            // Cuts the 10 characters of "templates/" and the 5 of ".json": "templates/Cone.json"
            // has 19, which leaves the 4 of "Cone". A file in a subfolder keeps that part, as in
            // "props/Cone", and templateFile puts the same path together again.
            checkTemplate(rel.substr(10, rel.size() - 10 - 5), errors);
            continue;
        }
        // Declared inside the loop, so each scene's trees are freed before the next file is
        // loaded.
        LoadedScene scene;
        loadFile(scenesRoot_ + "/" + rel, scene, errors);
    }
    return errors;
}

}  // namespace host
