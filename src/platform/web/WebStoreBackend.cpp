/*
 * Keeps one document in the browser's localStorage under key_. Small page functions catch the
 * browser's exceptions and answer with allocated strings, which PageString owns and frees, so
 * failures come back as error text. read() and write() use the entry itself, and setAside() moves
 * it to a new name stamped with the time.
 */
#include "platform/web/WebStoreBackend.h"

#include <emscripten.h>

#include <cstdlib>

// Each call answers with a malloc'd string the caller frees: the value, or "!" + the reason it
// failed, or null where there is nothing.
// clang-format off
EM_JS(char*, truckgame_storage_get, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        // A missing entry gives a null pointer and an empty one gives "", a difference read()
        // depends on.
        return v === null ? 0 : allocateUTF8(v);
    } catch (e) {
        return allocateUTF8("!" + (e && e.name ? e.name + ": " : "") + e);
    }
});

EM_JS(char*, truckgame_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        return allocateUTF8("!" + (e && e.name === "QuotaExceededError" ? "the browser's storage quota is full"
                                                                       : (e && e.name ? e.name + ": " : "") + e));
    }
});

// Copies the entry to the first free name of `base`, `base-2`, ... and removes it; answers
// the new name, "" when there was nothing to move, or "!" + the reason.
EM_JS(char*, truckgame_storage_move_aside, (const char* key, const char* base), {
    try {
        var s = window.localStorage;
        var k = UTF8ToString(key);
        var v = s.getItem(k);
        if (v === null) return allocateUTF8("");
        var b = UTF8ToString(base);
        var name = b;
        // When `base` and `base-2` are both taken, the loop stops at `base-3`, so an earlier copy
        // is not overwritten.
        for (var n = 2; s.getItem(name) !== null; ++n) name = b + "-" + n;
        // The copy is written before the original is removed. If storing it throws, for example on
        // a full quota, the original entry is still there.
        s.setItem(name, v);
        s.removeItem(k);
        return allocateUTF8(name);
    } catch (e) {
        return allocateUTF8("!" + (e && e.name ? e.name + ": " : "") + e);
    }
});

// Null becomes an empty text, which write() uses to take the notice down.
EM_JS(void, truckgame_show_notice, (const char* text), {
    if (Module.showNotice) Module.showNotice(text ? UTF8ToString(text) : "");
});

// Parts are padded to two digits, so stamps sort by time as plain text. getUTCMonth counts from 0,
// hence the added 1.
EM_JS(char*, truckgame_utc_stamp, (), {
    var d = new Date();
    function two(n) { return (n < 10 ? "0" : "") + n; }
    return allocateUTF8("" + d.getUTCFullYear() + two(d.getUTCMonth() + 1) + two(d.getUTCDate()) + "-" +
                        two(d.getUTCHours()) + two(d.getUTCMinutes()) + two(d.getUTCSeconds()));
});
// clang-format on

namespace platform {

namespace {

// Takes ownership of a string from the page.
struct PageString {
    char* text;
    explicit PageString(char* t) : text(t) {}
    // Freeing null does nothing, so an empty answer needs no check. Copying is disabled because
    // two owners would free the same string twice.
    ~PageString() { std::free(text); }
    PageString(const PageString&) = delete;
    PageString& operator=(const PageString&) = delete;
    bool failed() const { return text && text[0] == '!'; }
    std::string reason() const { return text ? std::string(text + 1) : std::string(); }
};

}  // namespace

WebStoreBackend::WebStoreBackend(std::string key) : key_(std::move(key)) {}

bool WebStoreBackend::read(std::string& document, std::string& error) {
    PageString v(truckgame_storage_get(key_.c_str()));
    if (v.failed()) {
        error = "cannot read " + describe() + ": " + v.reason();
        return false;
    }
    // A missing entry is a success with an empty document, as on a first start. An entry that
    // exists but is empty is an error.
    document = v.text ? v.text : "";
    if (v.text && document.empty()) {
        error = describe() + " is empty";
        return false;
    }
    return true;
}

bool WebStoreBackend::write(const std::string& document, std::string& error) {
    PageString r(truckgame_storage_set(key_.c_str(), document.c_str()));
    if (r.failed()) {
        error = "cannot write " + describe() + ": " + r.reason();
        // Shown at the first failure of a row; later failures stay quiet until a successful write
        // takes it down and resets the flag.
        if (!noticeShown_) truckgame_show_notice(kNotSavedNotice);
        noticeShown_ = true;
        return false;
    }
    if (noticeShown_) truckgame_show_notice(nullptr);
    noticeShown_ = false;
    return true;
}

std::string WebStoreBackend::setAside(const std::string&) {
    PageString stamp(truckgame_utc_stamp());
    const std::string base = key_ + ".damaged-" + (stamp.text ? stamp.text : "");
    PageString moved(truckgame_storage_move_aside(key_.c_str(), base.c_str()));
    // An empty result means nothing was moved, whether the page reported an error or there was no
    // entry.
    if (moved.failed() || !moved.text) return "";
    return moved.text;
}

}  // namespace platform
