#pragma once

namespace tessaron {

// Assigns a published field and emits its change signal only when the value really changes.
template <typename Owner, typename T, typename Signal>
void publish(Owner* owner, T& field, const T& value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    emit(owner->*signal)();
}

} // namespace tessaron
