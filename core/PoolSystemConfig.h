#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kelvo::Core {

// Authored set-up of the object pools: which templates are pooled, under which tags, how many.
class PoolSystemConfig {
public:
    static constexpr std::string_view MenuPath = "Kelvo/Core/PoolSystemConfig";
    static constexpr std::string_view DefaultFileName = "PoolSystemConfig";

    // One pool: the template it clones, the tag it is asked for by, and how many clones it holds.
    class PoolConfig {
    public:
        PoolConfig() = default;
        PoolConfig(std::string tag, Engine::Ref<Engine::SceneObject> templateObject, std::int32_t size,
                   float percetageInstantiatedOnStartUp = 1.0f)
            : m_tag(std::move(tag)), m_template(templateObject), m_size(size),
              m_percetageInstantiatedOnStartUp(percetageInstantiatedOnStartUp) {}

        const Engine::Ref<Engine::SceneObject>& Template() const { return m_template; }
        std::int32_t Size() const { return m_size; }
        const std::string& Tag() const { return m_tag; }
        // Fraction of Size (0 to 1) cloned when the pool is built; the rest comes later or on demand.
        float PercetageInstantiatedOnStartUp() const { return m_percetageInstantiatedOnStartUp; }

        void Fields(Engine::FieldVisitor& v) {
            v("m_tag", m_tag);
            v("m_template", m_template);
            v("m_size", m_size);
            v("m_percetageInstantiatedOnStartUp", m_percetageInstantiatedOnStartUp);
        }

    private:
        std::string m_tag;
        Engine::Ref<Engine::SceneObject> m_template;
        std::int32_t m_size = 0;
        float m_percetageInstantiatedOnStartUp = 1.0f;
    };

    PoolSystemConfig() = default;
    explicit PoolSystemConfig(std::vector<PoolConfig> objectConfigs, bool autoInitialize = true)
        : m_autoInitialize(autoInitialize), m_objectConfigs(std::move(objectConfigs)) {}

    // The pools, one entry each, in the order they are built.
    const std::vector<PoolConfig>& ObjectConfigs() const { return m_objectConfigs; }
    std::vector<PoolConfig>& ObjectConfigs() { return m_objectConfigs; }
    // Whether the pool system builds its pools as soon as it is created ("Initializes pool on boot").
    bool AutoInitialize() const { return m_autoInitialize; }
    void SetAutoInitialize(bool autoInitialize) { m_autoInitialize = autoInitialize; }

    void Fields(Engine::FieldVisitor& v) {
        v("m_autoInitialize", m_autoInitialize);
        v("m_objectConfigs", m_objectConfigs);
    }

private:
    bool m_autoInitialize = true;
    std::vector<PoolConfig> m_objectConfigs;
};

} // namespace Kelvo::Core
