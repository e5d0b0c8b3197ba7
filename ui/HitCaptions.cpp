#include "ui/HitCaptions.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Watchlist.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "mine/MineBlock.h"
#include "ui/HintsSeen.h"

#include <algorithm>
#include <fmt/format.h>

namespace Kelvo::Core::UI {
namespace {

using Self = HitCaptions;
// The digger's radius and a little more, for its size on screen.
constexpr float DiggerReach = 0.35f;
// Where "PERFECT!" may stand, as fractions of the screen, in order of preference: under the
// progress bar, to either side, or low.
constexpr glm::vec2 PerfectSpots[] = {{0.5f, 0.72f}, {0.27f, 0.72f}, {0.73f, 0.72f}, {0.5f, 0.28f}};

void SetAlpha(Engine::Ui::Text& label, float alpha) {
    glm::vec4 color = label.Color();
    color.w = std::clamp(alpha, 0.0f, 1.0f);
    label.SetColor(color);
}

void Place(Engine::Ui::Text& label, glm::vec2 pixels, float scale) {
    Engine::Transform& transform = label.GetTransform();
    transform.SetPosition(glm::vec3(pixels, transform.Position().z));
    transform.SetLocalScale(glm::vec3(scale, scale, 1));
}

// Whether a label of `size` pixels centred at `centre` keeps `margin` clear of the digger.
bool ClearOf(glm::vec3 digger, glm::vec2 centre, glm::vec2 size, float margin) {
    if (digger.z <= 0)
        return true;
    const glm::vec2 half = size * 0.5f;
    const glm::vec2 nearest = glm::clamp(glm::vec2(digger), centre - half, centre + half);
    return glm::length(glm::vec2(digger) - nearest) > digger.z + margin;
}

} // namespace

void HitCaptions::Fields(Engine::FieldVisitor& v) {
    v("m_gainLabels", m_gainLabels);
    v("m_perfectLabel", m_perfectLabel);
    v("m_counter", m_counter);
}

void HitCaptions::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<BlockDestroyedMessage>(
        MessageSystem::Listener<BlockDestroyedMessage>::Bind<&Self::OnBlockDestroyed>(this));
    messenger.AddListener<BlockHitMessage>(
        MessageSystem::Listener<BlockHitMessage>::Bind<&Self::OnBlockHit>(this));
    m_flights.clear();
    for (const Engine::Ref<Engine::Ui::Text>& label : m_gainLabels)
        if (Engine::Ui::Text* text = label.Get()) {
            SetAlpha(*text, 0);
            m_flights.push_back({label});
        }
    if (Engine::Ui::Text* perfect = m_perfectLabel.Get())
        SetAlpha(*perfect, 0);
    m_perfectAge = -1;
}

void HitCaptions::OnDisabled() {
    if (MessageSystem::Messenger* messenger = m_messenger.Get()) {
        messenger->RemoveListener<BlockDestroyedMessage>(
            MessageSystem::Listener<BlockDestroyedMessage>::Bind<&Self::OnBlockDestroyed>(this));
        messenger->RemoveListener<BlockHitMessage>(
            MessageSystem::Listener<BlockHitMessage>::Bind<&Self::OnBlockHit>(this));
    }
}

float HitCaptions::Scale() const {
    const auto* rect = Owner().Find<Engine::Ui::LayoutBox>();
    return rect ? rect->CanvasScale() : 1.0f;
}

glm::vec3 HitCaptions::DiggerOnScreen() const {
    const Engine::Camera* camera = Engine::Camera::Primary();
    for (const Engine::Ref<Engine::SceneObject>& listed : Engine::Watchlist::Of("Player"))
        if (const Engine::SceneObject* digger = listed.Get(); digger && camera) {
            const glm::vec3 at = digger->GetTransform().Position();
            const glm::vec2 centre = glm::vec2(camera->PixelOfPoint(at));
            const glm::vec2 edge =
                glm::vec2(camera->PixelOfPoint(at + camera->GetTransform().Right() * DiggerReach));
            return {centre, glm::length(edge - centre)};
        }
    return glm::vec3(0.0f);
}

void HitCaptions::OnBlockDestroyed(BlockDestroyedMessage message) {
    const ::MineBlock* block = message.MineBlock.Get();
    const Engine::Camera* camera = Engine::Camera::Primary();
    if (!block || !block->IsResource() || block->ResourceAmount() <= 0 || !camera || m_flights.empty())
        return;
    // The first idle label, or else the one nearest its end.
    auto idle = std::find_if(m_flights.begin(), m_flights.end(), [](const Flight& f) { return f.Age < 0; });
    Flight* flight = idle != m_flights.end()
                         ? &*idle
                         : &*std::max_element(m_flights.begin(), m_flights.end(),
                                              [](const Flight& a, const Flight& b) { return a.Age < b.Age; });
    Engine::Ui::Text& label = *flight->Label;
    label.SetText(fmt::format("+{0}", block->ResourceAmount()));
    // At the block, moved aside (toward the counter) until clear of the digger.
    const float scale = Scale();
    const Engine::Rect size = label.GetLayoutBox()->Rect();
    const glm::vec2 pixels{size.Width * scale, size.Height * scale};
    const glm::vec3 digger = DiggerOnScreen();
    glm::vec2 from = glm::vec2(camera->PixelOfPoint(block->GetTransform().Position()));
    const float width = float(Engine::Input::ScreenWidth());
    for (int step = 0; step < 20 && !ClearOf(digger, from, pixels, DiggerMargin * scale); ++step)
        from.x += (from.x + pixels.x < width ? 1.0f : -1.0f) * 0.25f * pixels.x;
    flight->From = from;
    flight->Age = 0;
}

void HitCaptions::OnBlockHit(BlockHitMessage message) {
    const bool perfect =
        message.HitType == ::MineBlock::HitType::Perfect || message.HitType == ::MineBlock::HitType::MaxPower;
    if (!perfect || !m_perfectLabel || HintsSeen::Seen(HintsSeen::Hint::Perfect))
        return;
    HintsSeen::MarkSeen(HintsSeen::Hint::Perfect);
    m_perfectAge = 0;
}

void HitCaptions::EveryFrame() {
    const float step = Engine::Time::DeltaTime();
    for (Flight& flight : m_flights)
        if (flight.Age >= 0)
            MoveGain(flight, step);
    if (m_perfectAge >= 0)
        MovePerfect(step);
}

void HitCaptions::MoveGain(Flight& flight, float step) {
    Engine::Ui::Text& label = *flight.Label;
    flight.Age += step;
    const float scale = Scale();
    glm::vec2 centre;
    float size = 1, alpha = 1;
    if (flight.Age < GainShowTime) {
        // A pop where the block broke, rising a little.
        const float t = flight.Age / GainShowTime;
        centre = flight.From + glm::vec2(0, 30.0f * scale * t);
        size = 1.0f + 0.35f * std::max(0.0f, 1 - t * 3);
        alpha = flight.Age / 0.08f;
    } else {
        const float t = (flight.Age - GainShowTime) / GainFlightTime;
        if (t >= 1 || !m_counter) {
            SetAlpha(label, 0);
            flight.Age = -1;
            return;
        }
        // Into the counter, faster as it goes, shrinking.
        const glm::vec2 start = flight.From + glm::vec2(0, 30.0f * scale);
        centre = start + (m_counter->ScreenRect().Center() - start) * (t * t);
        size = 1.0f - 0.45f * t;
        alpha = 1.0f - 0.6f * t * t;
    }
    Place(label, centre, size);
    // Wherever the digger has moved to, the caption does not lie over it.
    const Engine::Rect rect = label.GetLayoutBox()->Rect();
    if (!ClearOf(DiggerOnScreen(), centre, glm::vec2(rect.Width, rect.Height) * scale * size, 0))
        alpha = 0;
    SetAlpha(label, alpha);
}

void HitCaptions::MovePerfect(float step) {
    Engine::Ui::Text& label = *m_perfectLabel;
    m_perfectAge += step;
    if (m_perfectAge >= PerfectTime) {
        SetAlpha(label, 0);
        m_perfectAge = -1;
        return;
    }
    const float scale = Scale();
    const Engine::Rect size = label.GetLayoutBox()->Rect();
    const glm::vec2 pixels{size.Width * scale, size.Height * scale};
    const glm::vec2 screen{float(Engine::Input::ScreenWidth()), float(Engine::Input::ScreenHeight())};
    const glm::vec3 digger = DiggerOnScreen();
    // The first spot clear of the digger, looked for anew each frame as the digger moves; with
    // none clear the caption waits unseen.
    const auto clear = std::find_if(std::begin(PerfectSpots), std::end(PerfectSpots), [&](glm::vec2 spot) {
        return ClearOf(digger, spot * screen, pixels * 1.4f, DiggerMargin * scale);
    });
    if (clear == std::end(PerfectSpots)) {
        SetAlpha(label, 0);
        return;
    }
    const glm::vec2 centre = *clear * screen;
    const float pop = m_perfectAge < 0.15f ? 1.4f - 0.4f * m_perfectAge / 0.15f : 1.0f;
    Place(label, centre, pop);
    SetAlpha(label, std::min(m_perfectAge / 0.06f, (PerfectTime - m_perfectAge) / 0.3f));
}

} // namespace Kelvo::Core::UI
