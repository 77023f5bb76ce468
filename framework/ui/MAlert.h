#pragma once
// MAlert: a popup with a title, a description and one OK button. OK runs
// the callback (which stays set, so every press runs it) and closes the
// alert through the manager. The template names its texts and button; the
// button is wired to OnOK once, when the copy first becomes active.
#include "framework/ui/MUIItem.h"
#include "framework/ui/MUIManager.h"

#include <string>

namespace Engine {
class Button;
class Text;
} // namespace Engine

namespace M {

class MAlert : public MUIItem {
    VW_COMPONENT(MAlert)
public:
    MUIManager::Callback callback;
    Engine::Ref<Engine::Text> tf_title;
    Engine::Ref<Engine::Text> tf_description;
    Engine::Ref<Engine::Button> bt_ok;
    Engine::Ref<Engine::Text> tf_ok;

    template <class V> void Reflect(V& v) {
        MUIItem::Reflect(v);
        v("tf_title", tf_title);
        v("tf_description", tf_description);
        v("bt_ok", bt_ok);
        v("tf_ok", tf_ok);
    }

    void initData(MUIManager::Callback cb, const std::string& title, const std::string& description);
    void initData(MUIManager::Callback cb, const std::string& title, const std::string& description,
                  const std::string& okLabel);
    void OnOK();
    using MUIItem::Show;
    // Opens a popup that copies this alert's own object.
    void Show();

protected:
    void Awake() override;
};

} // namespace M
