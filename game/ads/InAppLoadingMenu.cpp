/*
 * Climbs to the topmost parent and destroys that whole object tree.
 */
#include "game/ads/InAppLoadingMenu.h"

void InAppLoadingMenu::destroyMe() {
    eng::Transform* t = &transform();
    while (t->parent()) t = t->parent();
    eng::Destroy(t->gameObject());
}
