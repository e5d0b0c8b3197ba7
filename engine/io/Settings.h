#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// The persistent key-value settings store: integers, floats and strings by key, kept in
// "settings.json" in the persistent data folder. Loaded on first use; every change is written
// at once, atomically. The file maps each key to its kind and value:
// {"LEVEL": {"int": 3}, "volume": {"float": 0.5}, "name": {"string": "Kel"}}; a hand-written plain
// value is read too (3 as an int, 0.5 as a float, "Kel" as a string).
// What goes wrong is reported and loses nothing:
// - a file that cannot be read or parsed (nesting deeper than 64 levels, bytes after the
//   document) is moved aside, and the store starts empty;
// - an entry that fits none of the encodings, nests too deep or repeats a key is dropped (the
//   first of a repeated key stays), and the file as it was is kept aside before the next save;
// - a value of another kind than the one asked for gives the fallback, reported once per key, and
//   the file is kept aside before the next save writes over it;
// - a file this user may not read, or a damaged one that cannot be moved or copied aside, is left
//   as it is: every save of the run is refused, and the values live in memory only;
// - a failed write is reported, the old file stays and the value is kept in memory for this run.
class Settings {
public:
    static constexpr const char* FileName = "settings.json";

    // The stored value, or `fallback` when the key is absent or holds another kind of value. A
    // whole number stored as a float is read as an integer, and any number as a float.
    static std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");

    // Store a value (replacing one of any kind under the key) and write the file.
    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Keeps the file as it stands aside before the next save writes over it: for a value the game
    // cannot use and replaces (a negative level, say).
    static void KeepFileAside();

    // Drops what is held in memory and reads the file again now (after the data folder changed).
    static void Reload();
    // Drops what is held in memory; the next use reads the file of the data folder then in use.
    static void Forget();
};

} // namespace Engine
