/*
 * Connects the settings panel's toggles and buttons to the stored sound and vibration switches.
 * Start attaches the listeners, hides the panel and looks up the animator parameter. Show copies
 * the stored values to the toggles and graphics, while a user's tap travels the other way, through
 * SwitchAudio or SwitchVibrate into the switch and its animator. Both paths use _enabledParamID,
 * so Start has to run before either.
 */
#include "ui/SettingsView.h"

#include "persistence/SenserInfo.h"
#include "platform/anim/Animator.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiEvent.h"

namespace mainui {

namespace {
// The bool parameter every switch graphic's animator has.
constexpr const char* kEnabledParam = "enabled";
}  // namespace

void SettingsView::Start() {
    if (auto* t = _audioToggle.get())
        t->onValueChanged.AddListener(this, &SettingsView::SwitchAudio);
    if (auto* t = _vibrateToggle.get())
        t->onValueChanged.AddListener(this, &SettingsView::SwitchVibrate);
    if (auto* b = _openBtn.get()) b->onClick.AddListener(this, &SettingsView::Show);
    for (const auto& close : _closeBtns)
        if (auto* b = close.get()) b->onClick.AddListener(this, &SettingsView::Hide);
    // The view starts closed. Hide touches just the panel object, so it can run before the
    // parameter id is known.
    Hide();
    _enabledParamID = platform::Animator::StringToHash(kEnabledParam);
}

void SettingsView::OnDestroy() {
    // The open button lives outside the view and may outlast it.
    if (auto* b = _openBtn.get()) b->onClick.RemoveListener(this, &SettingsView::Show);
}

void SettingsView::Show() {
    if (auto* panel = _settingPanel.get()) panel->SetActive(true);
    // Both values are read before anything is written. A missing switch counts as on, so the
    // toggle and graphic still get a definite state.
    const bool audio = _audioInfo ? _audioInfo->isEnable() : true;
    const bool vibrate = _vibrationInfo ? _vibrationInfo->isEnable() : true;
    // Silently: a toggle left at another value would make the first tap
    // write what is already stored and seem to do nothing.
    if (auto* t = _audioToggle.get()) t->SetIsOnWithoutNotify(audio);
    if (auto* t = _vibrateToggle.get()) t->SetIsOnWithoutNotify(vibrate);
    // The silent set above does not reach the listeners, so the graphics are updated by calling
    // the handlers directly. Each handler also writes its switch, but with the value just read
    // from it: a stored false is written back as false.
    SwitchAudio(audio);
    SwitchVibrate(vibrate);
}

void SettingsView::Hide() {
    if (auto* panel = _settingPanel.get()) panel->SetActive(false);
}

void SettingsView::SwitchAudio(bool enable) {
    // The switch and the graphic are handled independently, so a missing one does not stop the
    // other from being updated.
    if (auto* info = _audioInfo.get()) info->SetEnable(enable);
    if (auto* a = _audioAnimator.get()) a->SetBool(_enabledParamID, enable);
}

void SettingsView::SwitchVibrate(bool enable) {
    if (auto* info = _vibrationInfo.get()) info->SetEnable(enable);
    if (auto* a = _vibrateAnimator.get()) a->SetBool(_enabledParamID, enable);
}

// An empty _openBtn is not reported: the view works without one, since Start and OnDestroy skip it
// and Show is also registered as a UI action.
void SettingsView::Validate(platform::ValidationReport& report) {
    if (!_audioInfo) report.Problem("_audioInfo", "the view needs the sound switch");
    if (!_vibrationInfo) report.Problem("_vibrationInfo", "the view needs the vibration switch");
    // With one switch behind both toggles, a tap on either would change the stored value of the
    // other. The first test keeps two empty references from being reported as shared.
    if (_audioInfo && _audioInfo == _vibrationInfo)
        report.Problem("_vibrationInfo", "sound and vibration need switches of their own");
    if (_closeBtns.empty()) report.Problem("_closeBtns", "nothing closes the view");
    if (!_settingPanel) report.Problem("_settingPanel", "the view needs its panel");
    if (!_audioToggle) report.Problem("_audioToggle", "the view needs the sound toggle");
    if (!_vibrateToggle) report.Problem("_vibrateToggle", "the view needs the vibration toggle");
    // Hashed again here because _enabledParamID stays 0 until Start has run, and this check must
    // not depend on that.
    const int id = platform::Animator::StringToHash(kEnabledParam);
    const std::pair<const char*, const platform::Ref<platform::Animator>*> animators[] = {
        {"_audioAnimator", &_audioAnimator}, {"_vibrateAnimator", &_vibrateAnimator}};
    // Each animator is paired with its field name, so both get the same checks and the report
    // names the right one. The parameter is looked up only on an animator that exists.
    for (const auto& [field, ref] : animators) {
        const platform::Animator* a = ref->get();
        if (!a)
            report.Problem(field, "the view needs the switch graphic's animator");
        else if (!a->HasParameter(id))
            report.Problem(field, "the animator has no bool parameter \"enabled\"");
    }
}

void SettingsView::Describe(platform::Fields& f) {
    f("_audioInfo", _audioInfo)("_vibrationInfo", _vibrationInfo)("_openBtn", _openBtn)(
        "_closeBtns", _closeBtns)("_settingPanel", _settingPanel)("_audioToggle", _audioToggle)(
        "_vibrateToggle", _vibrateToggle)("_audioAnimator", _audioAnimator)("_vibrateAnimator",
                                                                            _vibrateAnimator);
}

GLOOP_REGISTER(SettingsView, "main.ui.SettingsView");
GLOOP_UI_ACTION(SettingsView, Show);
GLOOP_UI_ACTION(SettingsView, Hide);

}  // namespace mainui
