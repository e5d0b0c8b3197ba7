#include "ui/GhostFinger.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Watchlist.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/LayoutBox.h"
#include "ui/HintsSeen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kelvo::Core::UI {
namespace {

using Self = GhostFinger;
// Targets float just above their blocks: those up to this much above the digger's centre lie
// under it, and those within LayerSlack of the highest of them on the same layer.
constexpr float AboveSlack = 0.2f;
constexpr float LayerSlack = 0.3f;
// Over its target's centre the digger needs no steering: the finger rests.
constexpr float OnTarget = 0.15f;
// The digger's radius and a little more, for its size on screen.
constexpr float DiggerReach = 0.35f;

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

float EaseInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The distance from `point` to the segment from `a` to `b`.
float DistanceToSegment(glm::vec2 point, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 along = b - a;
    const float length = glm::dot(along, along);
    const float t = length > 0 ? std::clamp(glm::dot(point - a, along) / length, 0.0f, 1.0f) : 0.0f;
    return glm::length(point - (a + along * t));
}

} // namespace

void GhostFinger::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<LevelPreparedMessage>(
        MessageSystem::Listener<LevelPreparedMessage>::Bind<&Self::OnLevelPrepared>(this));
    messenger.AddListener<VirtualThumbstickInputActivityMessage>(
        MessageSystem::Listener<VirtualThumbstickInputActivityMessage>::Bind<&Self::OnStickActivity>(this));
    messenger.AddListener<BlockHitMessage>(
        MessageSystem::Listener<BlockHitMessage>::Bind<&Self::OnBlockHit>(this));
    LevelPreparedMessage last;
    if (messenger.GetMostRecentMessage(last))
        OnLevelPrepared(last);
    m_canvasGroup->SetAlpha(0);
}

void GhostFinger::OnDisabled() {
    MessageSystem::Messenger* messenger = m_messenger.Get();
    if (!messenger)
        return;
    messenger->RemoveListener<LevelPreparedMessage>(
        MessageSystem::Listener<LevelPreparedMessage>::Bind<&Self::OnLevelPrepared>(this));
    messenger->RemoveListener<VirtualThumbstickInputActivityMessage>(
        MessageSystem::Listener<VirtualThumbstickInputActivityMessage>::Bind<&Self::OnStickActivity>(this));
    messenger->RemoveListener<BlockHitMessage>(
        MessageSystem::Listener<BlockHitMessage>::Bind<&Self::OnBlockHit>(this));
}

void GhostFinger::OnLevelPrepared(LevelPreparedMessage) {
    m_armed = !HintsSeen::Seen(HintsSeen::Hint::Aim);
    m_steered = false;
    m_time = 0;
}

void GhostFinger::OnStickActivity(VirtualThumbstickInputActivityMessage message) {
    m_fingerDown = message.InputActive;
    if (message.InputActive && glm::length(message.Direction) >= SteerDeflection)
        m_steered = true;
    // Once the player lets go, the lesson starts again from the press.
    m_time = 0;
}

void GhostFinger::OnBlockHit(BlockHitMessage message) {
    // A landing in a target's rings after steering there: the lesson is learnt. One the digger
    // bounced into untouched teaches nothing.
    const bool onTarget =
        message.HitType == ::MineBlock::HitType::Perfect || message.HitType == ::MineBlock::HitType::MaxPower;
    if (!m_armed || !m_steered || !onTarget)
        return;
    m_armed = false;
    HintsSeen::MarkSeen(HintsSeen::Hint::Aim);
}

void GhostFinger::EveryFrame() {
    if (!m_armed || m_fingerDown || !Aim()) {
        m_canvasGroup->SetAlpha(0);
        m_time = 0;
        return;
    }
    m_time += Engine::Time::DeltaTime();
    Pose(std::fmod(m_time, StrokeTime));
}

float GhostFinger::Scale() const {
    const auto* rect = Owner().Find<Engine::Ui::LayoutBox>();
    return rect ? rect->CanvasScale() : 1.0f;
}

bool GhostFinger::Aim() {
    m_start.reset();
    const Engine::Camera* camera = Engine::Camera::Primary();
    const Engine::SceneObject* digger = nullptr;
    for (const Engine::Ref<Engine::SceneObject>& listed : Engine::Watchlist::Of("Player"))
        if ((digger = listed.Get()))
            break;
    if (!camera || !digger)
        return false;
    const glm::vec3 at = digger->GetTransform().Position();
    // The nearest target of the highest layer under the digger.
    float highest = -std::numeric_limits<float>::infinity();
    for (const Engine::Ref<Engine::SceneObject>& listed : Engine::Watchlist::Of("WeakPoint"))
        if (const Engine::SceneObject* point = listed.Get();
            point && point->GetTransform().Position().y <= at.y + AboveSlack)
            highest = std::max(highest, point->GetTransform().Position().y);
    std::optional<glm::vec3> target;
    for (const Engine::Ref<Engine::SceneObject>& listed : Engine::Watchlist::Of("WeakPoint")) {
        const Engine::SceneObject* point = listed.Get();
        if (!point)
            continue;
        const glm::vec3 position = point->GetTransform().Position();
        if (position.y > at.y + AboveSlack || position.y < highest - LayerSlack)
            continue;
        if (!target || glm::length(Flat(position - at)) < glm::length(Flat(*target - at)))
            target = position;
    }
    if (!target || glm::length(Flat(*target - at)) < OnTarget)
        return false;

    // Up on the stick is the steering rig's forward on the ground, right its right.
    const Engine::VirtualCamera* rig = Engine::FindFirst<Engine::VirtualCamera>();
    const Engine::Transform& steering = rig ? rig->GetTransform() : camera->GetTransform();
    const glm::vec3 way = Flat(*target - at);
    const glm::vec2 stick{glm::dot(way, glm::normalize(Flat(steering.Right()))),
                          glm::dot(way, glm::normalize(Flat(steering.Forward())))};
    m_direction = glm::normalize(stick);

    // The stroke starts low in the middle of the screen, or wherever else it keeps clear of the
    // digger.
    const float scale = Scale();
    const glm::vec2 screen{float(Engine::Input::ScreenWidth()), float(Engine::Input::ScreenHeight())};
    const glm::vec2 digger2d = glm::vec2(camera->PixelOfPoint(at));
    const glm::vec3 edge = at + camera->GetTransform().Right() * DiggerReach;
    const float diggerRadius = glm::length(glm::vec2(camera->PixelOfPoint(edge)) - digger2d);
    const float clearance = diggerRadius + DiggerMargin * scale;
    const float length = DragLength * scale;
    const glm::vec2 starts[] = {StartOnScreen, {StartOnScreen.x, 0.1f}, {0.22f, 0.2f}, {0.78f, 0.2f}};
    for (glm::vec2 start : starts) {
        const glm::vec2 from = start * screen;
        if (DistanceToSegment(digger2d, from, from + m_direction * length) > clearance) {
            m_start = from;
            return true;
        }
    }
    return false;
}

void GhostFinger::Pose(float time) {
    const float length = DragLength * Scale();
    float alpha = 1, press = 1, along = 0;
    if (time < PressTime) {
        const float t = time / PressTime;
        alpha = t;
        press = 1.3f - 0.3f * t;
    } else if (time < PressTime + DragTime) {
        along = EaseInOut((time - PressTime) / DragTime);
    } else if (time < PressTime + DragTime + HoldTime) {
        along = 1;
    } else {
        along = 1;
        alpha = 1 - (time - PressTime - DragTime - HoldTime) / LiftTime;
    }
    m_canvasGroup->SetAlpha(std::clamp(alpha, 0.0f, 1.0f) * 0.85f);
    Engine::Transform& transform = GetTransform();
    const glm::vec2 position = *m_start + m_direction * length * along;
    transform.SetPosition(glm::vec3(position, transform.Position().z));
    transform.SetLocalScale(glm::vec3(press, press, 1));
}

} // namespace Kelvo::Core::UI
