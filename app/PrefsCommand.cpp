/*
 * Lists, reads, changes or clears the values in settings.db inside the data folder. RunPrefs
 * prepares the folder, then matches the action together with its exact number of arguments;
 * whatever matches nothing falls through to the usage line. Reading needs a store that opened,
 * while changing needs a writable one and counts only once save succeeds. The exit code is 0 for
 * success, 1 for a key that is not set and 2 for everything else.
 */
#include "app/PrefsCommand.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "app/ScriptValues.h"
#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

namespace app {

namespace {
const char* TypeName(eng::SettingsStore::ValueType t) {
    switch (t) {
        case eng::SettingsStore::ValueType::Int:
            return "int";
        case eng::SettingsStore::ValueType::Float:
            return "float";
        case eng::SettingsStore::ValueType::String:
            return "string";
    }
    return "?";
}
std::string ValueText(const eng::SettingsStore::Entry& e) {
    switch (e.type) {
        case eng::SettingsStore::ValueType::Int:
            return std::to_string(e.intValue);
        case eng::SettingsStore::ValueType::Float: {
            char buf[64];
            // %g keeps six significant digits, so a stored 1234567 is shown as 1.23457e+06; the
            // text is not always the exact stored value.
            std::snprintf(buf, sizeof buf, "%g", double(e.floatValue));
            return buf;
        }
        case eng::SettingsStore::ValueType::String:
            return e.stringValue;
    }
    return {};
}
// Returns the code as well as printing, so that callers can report and leave in one statement.
int Usage(const std::string& why) {
    std::fprintf(stderr, "towline prefs: %s\n", why.c_str());
    return 2;
}
// A store that could not be opened reads as empty: that is no answer, and "not set" or an empty
// list would be a lie. One that opened read-only answers reads truly and refuses changes.
bool Unreadable(const eng::SettingsStore& store) {
    return !store.opened();
}
int NotWritable(const eng::SettingsStore& store) {
    return Usage("cannot change the stored state: " + store.problem());
}
}  // namespace

int RunPrefs(const WorldOptions& world, const PrefsArgs& p) {
    eng::Log::setEcho(world.log);
    std::filesystem::path dir;
    try {
        dir = PrepareDataDir(world);
    } catch (const std::exception& ex) {
        return Usage(ex.what());
    }
    const auto& a = p.args;
    if (p.action == "list" && a.empty()) {
        eng::SettingsStore store(dir / "settings.db");
        if (Unreadable(store)) return Usage(store.problem());
        for (const auto& e : store.entries())
            std::printf("%s %s %s\n", e.key.c_str(), TypeName(e.type), ValueText(e).c_str());
        return 0;
    }
    if (p.action == "get" && a.size() == 1) {
        eng::SettingsStore store(dir / "settings.db");
        if (Unreadable(store)) return Usage(store.problem());
        for (const auto& e : store.entries())
            if (e.key == a[0]) {
                std::printf("%s\n", ValueText(e).c_str());
                return 0;
            }
        // Exit code 1 is kept for this case, so a script can tell an absent key from a store that
        // could not be read.
        std::fprintf(stderr, "towline prefs: %s is not set\n", a[0].c_str());
        return 1;
    }
    if (p.action == "set" && a.size() == 3) {
        const std::string& key = a[0];
        const std::string& type = a[1];
        const std::string& value = a[2];
        eng::SettingsStore store(dir / "settings.db");
        if (!store.writable()) return NotWritable(store);
        if (type == "int") {
            std::int32_t v = 0;
            if (!ParseScriptInt(value, v)) return Usage("not a 32-bit integer: " + value);
            store.setInt(key, v);
        } else if (type == "float") {
            // The bounds are float's own largest values, so the cast below cannot overflow: 1e39
            // fits a double but lies outside them.
            double v = 0;
            if (!ParseScriptNumber(value, -std::numeric_limits<float>::max(),
                                   std::numeric_limits<float>::max(), v))
                return Usage("not a finite float: " + value);
            store.setFloat(key, float(v));
        } else if (type == "string") {
            store.setString(key, value);
        } else {
            // Leaves before save is reached, so an unknown type changes nothing.
            return Usage("TYPE must be int, float or string");
        }
        return store.save() ? 0 : Usage("could not save " + (dir / "settings.db").string());
    }
    if (p.action == "reset" && a.empty()) {
        // Checked before the store is opened, so a reset without --yes does not touch the file.
        if (!p.yes) return Usage("reset erases every stored value; add --yes to confirm");
        eng::SettingsStore store(dir / "settings.db");
        if (!store.writable()) return NotWritable(store);
        store.deleteAll();
        return store.save() ? 0 : Usage("could not save " + (dir / "settings.db").string());
    }
    return Usage("usage: prefs list | get KEY | set KEY int|float|string VALUE | reset --yes");
}

}  // namespace app
