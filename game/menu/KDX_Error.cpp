/*
 * Finds the scene's error panel on demand, caches it per engine and toggles its content object to
 * show or hide it.
 */
#include "game/menu/KDX_Error.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
eng::PerEngine<eng::Ref<KDX_Error>> g_instance;
}

KDX_Error* KDX_Error::Instance() {
    eng::Ref<KDX_Error>& inst = g_instance.get();
    // A cached panel that is being destroyed is not handed out; the scene is searched again and
    // the result replaces it.
    if (KDX_Error* live = inst.get(); live && !live->gameObject().destroying()) return live;
    inst = eng::FindObjectOfType<KDX_Error>();
    if (!inst) eng::Log::error("KDX_Error: no error panel in the scene");
    return inst.get();
}

void KDX_Error::ShowError(const std::string& info, ErrorType /*type*/) {
    if (eng::GameObject* panel = content.get()) panel->SetActive(true);
    if (eng::Text* text = infoText.get()) text->text = info;
}

void KDX_Error::Close() {
    if (eng::GameObject* panel = content.get()) panel->SetActive(false);
}

eng::Routine KDX_Error::CloseAfterDelay() {
    co_await eng::WaitForSeconds{kAutoCloseSeconds};
    Close();
}
