#include "engine/io/Settings.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonDocument.h"
#include "engine/io/PersistentData.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <variant>

namespace Engine {
namespace {
// Each entry is stored as {"int": 3}, {"float": 0.5} or {"string": "text"}, so the kind of a value
// survives the round trip (JSON alone cannot tell 1 from 1.0 reliably). A float is held as the
// double the file gave, so that a whole number written as 20000001.0 reads back exactly.
using Value = std::variant<std::int32_t, double, std::string>;

struct Store {
    bool Loaded = false;
    std::map<std::string, Value> Values;
    // What the file held when loading dropped part of it: kept aside before the first save writes
    // over it, so no hand edit is lost.
    std::optional<std::string> DroppedFrom;
    // A value the game could not use stays in the file until it is replaced: the file as it
    // stands is kept aside before the next save.
    bool KeepFileAside = false;
    // Keys whose unusable value was reported already.
    std::set<std::string> Reported;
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
    return Value(number);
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
    else if (auto* f = std::get_if<double>(&value))
        entry["float"] = *f;
    else
        entry["string"] = std::get<std::string>(value);
    return entry;
}

// A file this run may not replace: kept as it is, every save refused, in memory only.
void LeaveAlone(const std::filesystem::path& path) {
    KeepUntouched(path);
    s_store.DroppedFrom.reset();
    s_store.KeepFileAside = false;
}

void StartFreshFrom(const std::filesystem::path& path, std::string_view reason) {
    std::filesystem::path aside = MoveAside(path);
    if (aside.empty()) {
        LeaveAlone(path);
        Log::Error("[Settings] {0} {1}; starting with empty settings (it could not be moved aside, so it is "
                   "left as it is and no setting is saved this run)",
                   path.string(), reason);
        return;
    }
    Log::Error("[Settings] {0} {1}; starting with empty settings (old file kept as {2})", path.string(),
               reason, aside.string());
}

void TakeEntries(const std::filesystem::path& path, const std::string& text, const JsonDocument& document) {
    auto drop = [&](const std::string& key, const std::string& why) {
        Log::Error("[Settings] {0}: key '{1}' {2}", path.string(), key, why);
        s_store.DroppedFrom = text;
    };
    for (const std::string& duplicate : document.Duplicates)
        drop(duplicate, "is listed twice; the first value is kept");
    for (const std::string& key : document.TooDeep)
        drop(key, fmt::format("nests deeper than {0} levels and is dropped", MaxJsonDepth));
    for (const auto& [key, entry] : document.Value.items()) {
        if (std::find(document.TooDeep.begin(), document.TooDeep.end(), key) != document.TooDeep.end())
            continue;
        if (auto value = DecodeEntry(entry))
            s_store.Values.emplace(key, std::move(*value));
        else
            drop(key, fmt::format("has an unreadable value {0} and is dropped", JsonPreview(entry)));
    }
}

void Load() {
    s_store = Store{};
    s_store.Loaded = true;
    const std::filesystem::path path = FilePath();
    ReleaseUntouched(path);
    std::string problem;
    std::optional<std::string> text = ReadWhole(path, ReadLimitBytes, &problem);
    if (!text) {
        if (problem == NoPermission) {
            LeaveAlone(path);
            Log::Error("[Settings] {0} {1}; starting with empty settings (the file is left as it is and no "
                       "setting is saved this run)",
                       path.string(), problem);
        } else if (problem != MissingFile) {
            StartFreshFrom(path, problem);
        }
        return;
    }
    JsonReadFault fault;
    std::optional<JsonDocument> document = ReadJsonDocument(*text, fault, {.LeaveOutTooDeep = true});
    if (!document)
        return StartFreshFrom(path, fmt::format("is not a settings file ({0})", fault.Text()));
    if (!document->Value.is_object())
        return StartFreshFrom(path, "is not a settings file (not a JSON object)");
    TakeEntries(path, *text, *document);
}

Store& Loaded() {
    if (!s_store.Loaded)
        Load();
    return s_store;
}

// Keeps what the file holds aside before it is written over; false when that failed, and the
// file is then left alone for the run.
bool KeepAsideFirst(Store& store, const std::filesystem::path& path) {
    if (store.KeepFileAside && !store.DroppedFrom) {
        if (std::optional<std::string> current = ReadWhole(path))
            store.DroppedFrom = std::move(*current);
    }
    store.KeepFileAside = false;
    if (!store.DroppedFrom)
        return true;
    std::filesystem::path aside = KeepCopyAside(path, *store.DroppedFrom);
    if (aside.empty()) {
        LeaveAlone(path);
        Log::Error(
            "[Settings] Not writing {0}: what it holds could not be kept aside, so it is left as it is "
            "and no setting is saved this run",
            path.string());
        return false;
    }
    Log::Error("[Settings] {0} held values that could not be used; the original is kept as {1}",
               path.string(), aside.string());
    store.DroppedFrom.reset();
    return true;
}

void Save() {
    Store& store = Loaded();
    const std::filesystem::path path = FilePath();
    if (!KeepAsideFirst(store, path))
        return;
    // A sorted map of the sorted store: each insertion is a lookup, not a scan of the keys so far.
    nlohmann::json document = nlohmann::json::object();
    auto& entries = document.get_ref<nlohmann::json::object_t&>();
    for (const auto& [key, value] : store.Values)
        entries.emplace_hint(entries.end(), key, EncodeEntry(value));
    WriteAtomically(path, document.dump(2) + "\n");
}

std::string Shown(const Value& value) {
    if (auto* i = std::get_if<std::int32_t>(&value))
        return std::to_string(*i);
    if (auto* f = std::get_if<double>(&value))
        return fmt::format("{0}", *f);
    return JsonPreview(nlohmann::json(std::get<std::string>(value)));
}

// Reports, once per key, a stored value that is not of the kind the game asked for; the file is
// kept aside before the value is next written over.
void ReportKind(const std::string& key, const Value& value, const char* wanted, const std::string& fallback) {
    if (!s_store.Reported.insert(key).second)
        return;
    s_store.KeepFileAside = true;
    Log::Error(
        "[Settings] {0}: key '{1}' holds {2}, not {3}; using {4} (the file is kept aside before it is next "
        "saved)",
        FilePath().string(), key, Shown(value), wanted, fallback);
}

const Value* Find(const std::string& key) {
    auto& values = Loaded().Values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void Set(const std::string& key, Value value) {
    Loaded().Values[key] = std::move(value);
    Save();
}
} // namespace

std::int32_t Settings::GetInt(const std::string& key, std::int32_t fallback) {
    const Value* value = Find(key);
    if (!value)
        return fallback;
    if (auto* i = std::get_if<std::int32_t>(value))
        return *i;
    // A whole number written as a float (5.0) is that integer.
    if (auto* f = std::get_if<double>(value); f && std::trunc(*f) == *f && *f >= INT32_MIN && *f <= INT32_MAX)
        return static_cast<std::int32_t>(*f);
    ReportKind(key, *value, "a 32-bit integer", std::to_string(fallback));
    return fallback;
}

float Settings::GetFloat(const std::string& key, float fallback) {
    const Value* value = Find(key);
    if (!value)
        return fallback;
    if (auto* f = std::get_if<double>(value))
        return static_cast<float>(*f);
    if (auto* i = std::get_if<std::int32_t>(value))
        return static_cast<float>(*i);
    ReportKind(key, *value, "a number", fmt::format("{0}", fallback));
    return fallback;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    const Value* value = Find(key);
    if (!value)
        return fallback;
    if (auto* s = std::get_if<std::string>(value))
        return *s;
    ReportKind(key, *value, "a string", JsonPreview(nlohmann::json(fallback)));
    return fallback;
}

void Settings::SetInt(const std::string& key, std::int32_t value) {
    Set(key, value);
}
void Settings::SetFloat(const std::string& key, float value) {
    Set(key, static_cast<double>(value));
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

void Settings::KeepFileAside() {
    Loaded().KeepFileAside = true;
}

void Settings::Reload() {
    s_store.Loaded = false;
    Load();
}

void Settings::Forget() {
    s_store = Store{};
}

} // namespace Engine
