/*
 * Forwards typed reads and writes to the current engine's settings store, looked up afresh on each
 * call, so switching engines switches settings. A read gives the default when the key is absent or
 * holds another type. Writes change memory only, until save() or the store's autosave puts them on
 * disk.
 */
#pragma once
// The settings store of the current engine, as the game reads and writes it.
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/services/SettingsStore.h"

namespace eng {

class Prefs {
public:
    static int getInt(std::string_view key, int defaultValue = 0) {
        return store().getInt(key, defaultValue);
    }
    static void setInt(std::string_view key, int value) { store().setInt(key, value); }
    static float getFloat(std::string_view key, float defaultValue = 0.0f) {
        return store().getFloat(key, defaultValue);
    }
    static void setFloat(std::string_view key, float value) { store().setFloat(key, value); }
    static std::string getString(std::string_view key, std::string_view defaultValue = {}) {
        return store().getString(key, defaultValue);
    }
    static void setString(std::string_view key, std::string_view value) { store().setString(key, value); }
    // True for a value of any type, so getInt can still return its default for a key that exists.
    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    static bool save() { return store().save(); }
    static SettingsStore& store() { return Engine::Current().settings(); }
};

}  // namespace eng
