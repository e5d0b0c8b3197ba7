#include "ui/ScreenCurtain.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Kelvo::Core::UI {

MessageSystem::Listener<LevelPreparingMessage> ScreenCurtain::PreparingListener() {
    return MessageSystem::Listener<LevelPreparingMessage>::Bind<&ScreenCurtain::OnLevelPreparing>(this);
}

MessageSystem::Listener<LevelPreparedMessage> ScreenCurtain::PreparedListener() {
    return MessageSystem::Listener<LevelPreparedMessage>::Bind<&ScreenCurtain::OnLevelPrepared>(this);
}

void ScreenCurtain::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<LevelPreparingMessage>(PreparingListener());
    messenger.AddListener<LevelPreparedMessage>(PreparedListener());
    // A level prepared before the curtain came is ready to be seen.
    LevelPreparedMessage last;
    if (messenger.GetMostRecentMessage(last))
        OnLevelPrepared(last);
    Apply();
}

void ScreenCurtain::OnDisabled() {
    // At shutdown the messenger may already be gone.
    if (MessageSystem::Messenger* messenger = m_messenger.Get()) {
        messenger->RemoveListener<LevelPreparingMessage>(PreparingListener());
        messenger->RemoveListener<LevelPreparedMessage>(PreparedListener());
    }
}

void ScreenCurtain::Close() {
    if (m_opacity < 1.0f)
        m_motion = Motion::Closing;
    Apply();
}

void ScreenCurtain::OnLevelPreparing(LevelPreparingMessage) {
    m_opacity = 1.0f;
    m_motion = Motion::Still;
    Apply();
}

void ScreenCurtain::OnLevelPrepared(LevelPreparedMessage) {
    m_motion = Motion::Opening;
    m_preparedFrame = Engine::Time::FrameCount();
    Apply();
}

void ScreenCurtain::EveryFrame() {
    // The frame the level became ready in is drawn closed (the old level may still stand in it
    // until the frame's end): the fade begins with the next one.
    if (m_motion == Motion::Opening && Engine::Time::FrameCount() == m_preparedFrame)
        return;
    const float step = Engine::Time::RealFrameStep();
    if (m_motion == Motion::Closing)
        m_opacity = std::min(1.0f, m_opacity + step / CloseSeconds);
    else if (m_motion == Motion::Opening)
        m_opacity = std::max(0.0f, m_opacity - step / OpenSeconds);
    if ((m_motion == Motion::Closing && m_opacity >= 1.0f) ||
        (m_motion == Motion::Opening && m_opacity <= 0.0f))
        m_motion = Motion::Still;
    Apply();
}

void ScreenCurtain::Apply() {
    Engine::Ui::FadeGroup* group = m_fadeGroup.Get();
    if (!group)
        return;
    group->SetAlpha(m_opacity);
    // Once it opens, what it uncovers is ready to be pressed.
    const bool blocks = m_motion == Motion::Closing || (m_motion == Motion::Still && m_opacity > 0.0f);
    group->SetCatchesPointer(blocks);
    group->SetAcceptsPresses(blocks);
}

} // namespace Kelvo::Core::UI
