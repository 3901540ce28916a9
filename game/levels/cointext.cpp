/*
 * Restarts the label's hide timer on each enable, dropping a pending one first so that it cannot
 * cut the new showing short.
 */
#include "game/levels/cointext.h"

#include "engine/core/GameObject.h"

void cointext::OnEnable() {
    CancelInvoke("Hide");
    Invoke(
        "Hide", [this] { gameObject().SetActive(false); }, kShowTime);
}
