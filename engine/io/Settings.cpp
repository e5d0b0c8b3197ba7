#include "engine/io/Settings.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/PersistentData.h"

#include <map>
#include <nlohmann/json.hpp>
#include <variant>

namespace Engine {
namespace {
// Each entry is stored as {"int": 3}, {"float": 0.5} or {"string": "text"}, so the kind of a value
// survives the round trip (JSON alone cannot tell 1 from 1.0 reliably).
using Value = std::variant<std::int32_t, float, std::string>;

struct Store {
    bool Loaded = false;
    std::map<std::string, Value> Values;
};

Store s_store;

std::filesystem::path FilePath() {
    return PersistentData::Path(Settings::FileName);
}

// One entry of the file, or nothing when it is not one of the three encodings.
std::optional<Value> DecodeEntry(const nlohmann::json& entry) {
    if (!entry.is_object() || entry.size() != 1)
        return std::nullopt;
    const auto only = entry.begin();
    const std::string& kind = only.key();
    const nlohmann::json& raw = only.value();
    if (kind == "int" && raw.is_number_integer()) {
        auto number = raw.get<std::int64_t>();
        if (number >= INT32_MIN && number <= INT32_MAX)
            return Value(static_cast<std::int32_t>(number));
    } else if (kind == "float" && raw.is_number()) {
        return Value(raw.get<float>());
    } else if (kind == "string" && raw.is_string()) {
        return Value(raw.get<std::string>());
    }
    return std::nullopt;
}

nlohmann::ordered_json EncodeEntry(const Value& value) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    if (auto* i = std::get_if<std::int32_t>(&value))
        entry["int"] = *i;
    else if (auto* f = std::get_if<float>(&value))
        entry["float"] = *f;
    else
        entry["string"] = std::get<std::string>(value);
    return entry;
}

void StartFreshFrom(const std::filesystem::path& path, std::string_view reason) {
    std::filesystem::path aside = MoveAside(path);
    Log::Error("[Settings] {0} {1}; starting with empty settings (old file kept as {2})", path.string(),
               reason, aside.empty() ? std::string("<not moved>") : aside.string());
}

void Load() {
    s_store.Values.clear();
    s_store.Loaded = true;
    const std::filesystem::path path = FilePath();
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return;
    std::optional<std::string> text = ReadWhole(path);
    if (!text) {
        StartFreshFrom(path, "cannot be read");
        return;
    }
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        StartFreshFrom(path, "is not a settings file");
        return;
    }
    for (const auto& [key, entry] : document.items()) {
        if (auto value = DecodeEntry(entry))
            s_store.Values.emplace(key, std::move(*value));
        else
            Log::Error("[Settings] {0}: key '{1}' has an unreadable value and is dropped", path.string(),
                       key);
    }
}

Store& Loaded() {
    if (!s_store.Loaded)
        Load();
    return s_store;
}

void Save() {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& [key, value] : Loaded().Values)
        document[key] = EncodeEntry(value);
    WriteAtomically(FilePath(), document.dump(2) + "\n");
}

template <class T> T Get(const std::string& key, T fallback) {
    auto& values = Loaded().Values;
    auto it = values.find(key);
    if (it == values.end())
        return fallback;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : fallback;
}

void Set(const std::string& key, Value value) {
    Loaded().Values[key] = std::move(value);
    Save();
}
} // namespace

std::int32_t Settings::GetInt(const std::string& key, std::int32_t fallback) {
    return Get(key, fallback);
}
float Settings::GetFloat(const std::string& key, float fallback) {
    return Get(key, fallback);
}
std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    return Get(key, fallback);
}

void Settings::SetInt(const std::string& key, std::int32_t value) {
    Set(key, value);
}
void Settings::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void Settings::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool Settings::HasKey(const std::string& key) {
    return Loaded().Values.contains(key);
}

void Settings::DeleteKey(const std::string& key) {
    if (Loaded().Values.erase(key) > 0)
        Save();
}

void Settings::DeleteAll() {
    Loaded().Values.clear();
    Save();
}

void Settings::Reload() {
    s_store.Loaded = false;
    Load();
}

} // namespace Engine
