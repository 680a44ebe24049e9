#pragma once

namespace game {

// What the interface layer asks of the debug panel, which sits above it: close it (after every load).
class IDebugPanel {
public:
    virtual ~IDebugPanel() = default;
    virtual void CloseDebug() = 0;  // hides the panel, shows its opening button, drops its scene buttons

protected:
    IDebugPanel() = default;
    IDebugPanel(const IDebugPanel&) = default;
    IDebugPanel& operator=(const IDebugPanel&) = default;
};

}  // namespace game
