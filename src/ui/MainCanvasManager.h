#pragma once
// The main scene's canvas: shows one panel at a time (menu, play, win,
// lose), follows the game's win and lose events, and sends every button
// that moves on back through a reload of the main scene.

#include "platform/core/Component.h"

class GameManager;
class GameSettings;
namespace core::loading {
class LoaderManager;
}

namespace core::ui {

class Panel;

class MainCanvasManager : public platform::Behaviour {
public:
    static constexpr const char* kReplayPlacement = "ad_on_replay";

    Panel* activatePanel() const { return activatePanel_.get(); }

    void OnEnable() override;
    void OnDestroy() override;

    void SwitchPanel(Panel* nextPanel);
    void StartGame();
    void OnWin();
    void OnLose();
    void OnStart();
    void Next();
    void ReloadScene();

    Panel* menuPanel() const { return _menuPanel.get(); }
    Panel* playPanel() const { return _playPanel.get(); }
    Panel* losePanel() const { return _losePanel.get(); }
    Panel* winPanel() const { return _winPanel.get(); }

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    // The canvas lives in a template and cannot point at the scene's objects,
    // so empty references fall back to what the scene registered.
    GameManager* gameManager() const;
    core::loading::LoaderManager* loaderManager() const;
    platform::Routine ShowPanelAfterDelay(platform::Ref<Panel> panel);

    platform::Ref<GameManager> _gameManager;
    platform::Ref<core::loading::LoaderManager> _loaderManager;
    platform::Ref<GameSettings> _settings;
    platform::Ref<Panel> _menuPanel;
    platform::Ref<Panel> _playPanel;
    platform::Ref<Panel> _losePanel;
    platform::Ref<Panel> _winPanel;
    platform::Ref<Panel> activatePanel_;
};

}  // namespace core::ui
