#pragma once
// A control held rather than clicked: a pedal, a steering button. It is pressed when a pointer
// goes down on its element and released when that pointer lifts, wherever the pointer is by then,
// so a thumb that slides a little off the accelerator keeps accelerating. Several pointers can
// hold it at once; it stays pressed until the last one lifts.
#include "engine/core/Component.h"

namespace eng {

class PointerHandler : public Component {
public:
    virtual void OnPointerPressed(int pointerId) = 0;
    virtual void OnPointerReleased(int pointerId) = 0;
};

}  // namespace eng
