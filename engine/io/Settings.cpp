#include "engine/io/Settings.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/PersistentData.h"

#include <cmath>
#include <limits>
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
    // What the file held when loading dropped part of it: kept aside before the first save writes
    // over it, so no hand edit is lost.
    std::optional<std::string> DroppedFrom;
};

Store s_store;

std::filesystem::path FilePath() {
    return PersistentData::Path(Settings::FileName);
}

std::optional<std::int32_t> AsInt32(const nlohmann::json& raw) {
    if (!raw.is_number_integer())
        return std::nullopt;
    if (raw.is_number_unsigned())
        return raw.get<std::uint64_t>() <= std::uint64_t(INT32_MAX)
                   ? std::optional<std::int32_t>(raw.get<std::int32_t>())
                   : std::nullopt;
    auto number = raw.get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

std::optional<Value> AsFloat(const nlohmann::json& raw) {
    if (!raw.is_number())
        return std::nullopt;
    const double number = raw.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return std::nullopt;
    return Value(static_cast<float>(number));
}

// One entry of the file, or nothing when it is none of the encodings: {"int": 3}, {"float": 0.5},
// {"string": "text"}, or a hand-written plain value (3 is an int, 0.5 a float, "text" a string).
std::optional<Value> DecodeEntry(const nlohmann::json& entry) {
    if (entry.is_number_integer()) {
        if (auto number = AsInt32(entry))
            return Value(*number);
        return std::nullopt;
    }
    if (entry.is_number_float())
        return AsFloat(entry);
    if (entry.is_string())
        return Value(entry.get<std::string>());
    if (!entry.is_object() || entry.size() != 1)
        return std::nullopt;
    const auto only = entry.begin();
    const std::string& kind = only.key();
    const nlohmann::json& raw = only.value();
    if (kind == "int") {
        if (auto number = AsInt32(raw))
            return Value(*number);
    } else if (kind == "float") {
        return AsFloat(raw);
    } else if (kind == "string" && raw.is_string()) {
        return Value(raw.get<std::string>());
    }
    return std::nullopt;
}

nlohmann::json EncodeEntry(const Value& value) {
    nlohmann::json entry = nlohmann::json::object();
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
    s_store.DroppedFrom.reset();
    s_store.Loaded = true;
    const std::filesystem::path path = FilePath();
    RemoveLeftoverTemps(path);
    std::string problem;
    std::optional<std::string> text = ReadWhole(path, ReadLimitBytes, &problem);
    if (!text) {
        if (problem != "missing")
            StartFreshFrom(path, problem);
        return;
    }
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        StartFreshFrom(path, "is not a settings file");
        return;
    }
    for (const auto& [key, entry] : document.items()) {
        if (auto value = DecodeEntry(entry)) {
            s_store.Values.emplace(key, std::move(*value));
        } else {
            Log::Error("[Settings] {0}: key '{1}' has an unreadable value {2} and is dropped", path.string(),
                       key, entry.dump().substr(0, 80));
            s_store.DroppedFrom = *text;
        }
    }
}

Store& Loaded() {
    if (!s_store.Loaded)
        Load();
    return s_store;
}

void Save() {
    Store& store = Loaded();
    const std::filesystem::path path = FilePath();
    if (store.DroppedFrom) {
        std::filesystem::path aside = KeepCopyAside(path, *store.DroppedFrom);
        if (aside.empty())
            return; // the original stays untouched; this run keeps its values in memory
        Log::Error("[Settings] {0} held values that could not be read; the original is kept as {1}",
                   path.string(), aside.string());
        store.DroppedFrom.reset();
    }
    // A sorted map of the sorted store: each insertion is a lookup, not a scan of the keys so far.
    nlohmann::json document = nlohmann::json::object();
    auto& entries = document.get_ref<nlohmann::json::object_t&>();
    for (const auto& [key, value] : store.Values)
        entries.emplace_hint(entries.end(), key, EncodeEntry(value));
    WriteAtomically(path, document.dump(2) + "\n");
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
