// The double's input devices: scripted keyboard and mouse snapshots, scripted gamepads, scripted failures, recorded
// calls.
#include "platform/test/double_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/window.h"
#include "platform/test/double.h"

// Only the handle's identity matters. Each handle made and not yet released is kept in
// liveSystems, so a call with a released one is told apart without reading it.
struct PlatInputSystem {
    int unused;
};

// The format is -1 from creation and is changed only by a PlatSetDataFormat whose scripted result
// is not negative. The acquired flag is set by a successful acquire and cleared by PlatUnacquire
// or by a read that returns PLAT_INPUT_LOST.
struct PlatInputDevice {
    int kind;
    int format;  // -1 until a data format is set
    bool acquired;
};

// A mouse read requires exactly 16 bytes and copies the whole snapshot into them. Three 32-bit
// axes (12 bytes) and four button bytes must therefore leave no padding.
static_assert(sizeof(dbl::MouseSnapshot) == 16, "the mouse format is 16 bytes");

namespace dbl {

bool failCreateInputSystem;
InputDeviceScript keyboardScript;
InputDeviceScript mouseScript;
KeySnapshot heldKeys;
MouseSnapshot heldMouse;
std::deque<KeySnapshot> queuedKeys;
std::deque<MouseSnapshot> queuedMouse;
std::vector<PlatGamepad> pads;

// These hold every object created and not yet released. The calls below check pointers against
// them, so a released pointer is logged as "stale" and is never dereferenced.
static std::vector<PlatInputSystem*> liveSystems;
static std::vector<PlatInputDevice*> liveDevices;

// Each listed code gets 0x80 in an all-zero snapshot. For example, Keys({1, 57}) sets indices 1
// and 57. The at() call throws on a code past the snapshot's end.
KeySnapshot Keys(std::initializer_list<int> down)
{
    KeySnapshot keys{};
    for (int code : down)
        keys.at(static_cast<size_t>(code)) = 0x80;
    return keys;
}

MouseSnapshot Mouse(int32_t lX, int32_t lY, uint8_t button0, uint8_t button1, uint8_t button2, uint8_t button3,
                    int32_t lZ)
{
    return MouseSnapshot{lX, lY, lZ, {button0, button1, button2, button3}};
}

// Each device's read takes the front of its own queue. A frame that reads both devices therefore
// uses one keyboard and one mouse snapshot. Once a queue is empty, reads return the held snapshot.
void QueueFrame(std::initializer_list<int> keysDown, const MouseSnapshot& mouse)
{
    queuedKeys.push_back(Keys(keysDown));
    queuedMouse.push_back(mouse);
}

// Each button index becomes one bit, so buttons {0, 3} give 9. Each axis is set by its index, and
// unlisted axes stay 0.
PlatGamepad Pad(uint32_t id, std::initializer_list<int> buttons, std::initializer_list<std::pair<int, int16_t>> axes)
{
    PlatGamepad pad{};
    pad.id = id;
    for (int button : buttons)
        pad.buttons |= 1u << button;
    for (const std::pair<int, int16_t>& axis : axes)
        pad.axes[axis.first] = axis.second;
    return pad;
}

void HoldKeys(std::initializer_list<int> keysDown)
{
    heldKeys = Keys(keysDown);
}

static bool IsLive(const PlatInputDevice* device)
{
    return device != nullptr && std::find(liveDevices.begin(), liveDevices.end(), device) != liveDevices.end();
}

static bool IsLive(const PlatInputSystem* system)
{
    return system != nullptr && std::find(liveSystems.begin(), liveSystems.end(), system) != liveSystems.end();
}

static const PlatInputDevice* FindDevice(int kind)
{
    for (const PlatInputDevice* device : liveDevices)
        if (device->kind == kind)
            return device;
    return nullptr;
}

bool InputDeviceExists(int kind)
{
    return FindDevice(kind) != nullptr;
}

bool InputDeviceAcquired(int kind)
{
    const PlatInputDevice* device = FindDevice(kind);
    return device != nullptr && device->acquired;
}

int LiveInputObjects()
{
    return static_cast<int>(liveSystems.size() + liveDevices.size());
}

// Every live object is deleted here. Pointers the code under test still holds become stale, and
// later calls with them are logged as "stale".
void ResetInputDouble()
{
    failCreateInputSystem = false;
    keyboardScript = InputDeviceScript{};
    mouseScript = InputDeviceScript{};
    heldKeys = KeySnapshot{};
    heldMouse = MouseSnapshot{};
    queuedKeys.clear();
    queuedMouse.clear();
    pads.clear();
    for (PlatInputSystem* system : liveSystems)
        delete system;
    for (PlatInputDevice* device : liveDevices)
        delete device;
    liveSystems.clear();
    liveDevices.clear();
}

static const char* KindName(int kind)
{
    return kind == PLAT_DEVICE_KEYBOARD ? "keyboard" : kind == PLAT_DEVICE_MOUSE ? "mouse" : "unknown";
}

// Null is logged as "none". A pointer not in liveDevices is logged as "stale" without being read.
static std::string DeviceName(const PlatInputDevice* device)
{
    if (device == nullptr)
        return "none";
    return IsLive(device) ? KindName(device->kind) : "stale";
}

static InputDeviceScript& ScriptOf(const PlatInputDevice* device)
{
    return device->kind == PLAT_DEVICE_KEYBOARD ? keyboardScript : mouseScript;
}

// Scripted results are used one per call, from the front. Once the list is used up, every call
// succeeds.
static int TakeResult(std::deque<int>& results)
{
    if (results.empty())
        return PLAT_INPUT_OK;
    int result = results.front();
    results.pop_front();
    return result;
}

static std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

}  // namespace dbl

using namespace dbl;

PlatInputSystem* PlatCreateInputSystem(PlatInstance*, uint32_t version)
{
    Record("CreateInputSystem " + Hex(version));
    if (failCreateInputSystem)
        return nullptr;
    liveSystems.push_back(new PlatInputSystem{0});
    return liveSystems.back();
}

void PlatReleaseInputSystem(PlatInputSystem* system)
{
    if (!IsLive(system)) {
        Record("ReleaseInputSystem stale");
        return;
    }
    Record("ReleaseInputSystem");
    liveSystems.erase(std::find(liveSystems.begin(), liveSystems.end(), system));
    delete system;
}

PlatInputDevice* PlatCreateInputDevice(PlatInputSystem* system, int kind)
{
    // The call is logged before any check, so calls that fail still appear in the log in order.
    Record(std::string("CreateInputDevice ") + KindName(kind) + (IsLive(system) ? "" : " stale"));
    if (!IsLive(system) || (kind != PLAT_DEVICE_KEYBOARD && kind != PLAT_DEVICE_MOUSE))
        return nullptr;
    if ((kind == PLAT_DEVICE_KEYBOARD ? keyboardScript : mouseScript).failCreate)
        return nullptr;
    liveDevices.push_back(new PlatInputDevice{kind, -1, false});
    return liveDevices.back();
}

void PlatReleaseInputDevice(PlatInputDevice* device)
{
    Record("ReleaseInputDevice " + DeviceName(device));
    if (!IsLive(device))
        return;
    liveDevices.erase(std::find(liveDevices.begin(), liveDevices.end(), device));
    delete device;
}

int PlatSetCooperativeLevel(PlatInputDevice* device, PlatWindow* window, uint32_t flags)
{
    Record("SetCooperativeLevel " + DeviceName(device) + " window=" + (window ? "window" : "none") +
           " flags=" + Hex(flags));
    if (!IsLive(device))
        return PLAT_INPUT_FAILED;
    return ScriptOf(device).cooperativeResult;
}

int PlatSetDataFormat(PlatInputDevice* device, int format)
{
    const char* formatName = format == PLAT_FORMAT_KEYBOARD ? "keyboard" : format == PLAT_FORMAT_MOUSE ? "mouse" : "";
    Record("SetDataFormat " + DeviceName(device) + " " + (*formatName ? formatName : std::to_string(format)));
    if (!IsLive(device))
        return PLAT_INPUT_FAILED;
    // A failed format leaves the device's earlier format, -1 if none was ever set. Later reads
    // then fail the size check.
    int result = ScriptOf(device).formatResult;
    if (result >= 0)
        device->format = format;
    return result;
}

int PlatAcquire(PlatInputDevice* device)
{
    Record("Acquire " + DeviceName(device));
    if (!IsLive(device))
        return PLAT_INPUT_FAILED;
    int result = TakeResult(ScriptOf(device).acquireResults);
    if (result >= 0)
        device->acquired = true;
    return result;
}

int PlatUnacquire(PlatInputDevice* device)
{
    Record("Unacquire " + DeviceName(device));
    if (!IsLive(device))
        return PLAT_INPUT_FAILED;
    device->acquired = false;
    return PLAT_INPUT_OK;
}

int PlatGetDeviceState(PlatInputDevice* device, uint32_t bytes, void* out)
{
    Record("GetDeviceState " + DeviceName(device) + " " + std::to_string(bytes));
    // A stale device fails without using a scripted result. A live one uses its next read result
    // even when the size check below then fails.
    int result = IsLive(device) ? TakeResult(ScriptOf(device).readResults) : PLAT_INPUT_FAILED;
    if (result >= 0) {
        // The keyboard format needs 256 bytes and the mouse format 16. With no format set, or with
        // any other byte count, the read fails.
        uint32_t formatBytes = device->format == PLAT_FORMAT_KEYBOARD ? 256u
                               : device->format == PLAT_FORMAT_MOUSE  ? 16u
                                                                      : 0u;
        if (formatBytes == 0 || bytes != formatBytes)
            result = PLAT_INPUT_FAILED;
    }
    if (result < 0) {
        // Only a lost result drops the acquisition. Other failures leave the acquired flag as it
        // was.
        if (result == PLAT_INPUT_LOST && IsLive(device))
            device->acquired = false;  // lost input unacquires the device
        // On failure the caller's buffer is filled with a fixed byte, so nothing from an earlier
        // read remains in it.
        std::memset(out, 0xEE, bytes);
        return result;
    }
    if (device->format == PLAT_FORMAT_KEYBOARD) {
        KeySnapshot keys = heldKeys;
        if (!queuedKeys.empty()) {
            keys = queuedKeys.front();
            queuedKeys.pop_front();
        }
        std::memcpy(out, keys.data(), keys.size());
    } else {
        MouseSnapshot mouse = heldMouse;
        if (!queuedMouse.empty()) {
            mouse = queuedMouse.front();
            queuedMouse.pop_front();
        }
        std::memcpy(out, &mouse, sizeof mouse);
    }
    return result;
}

// Pads are copied in script order up to capacity, and the rest are left out. For example, three
// scripted pads with capacity 2 return 2. A stale system returns 0.
int PlatReadGamepads(PlatInputSystem* system, PlatGamepad* out, int capacity)
{
    if (!IsLive(system))
        return 0;
    int count = 0;
    for (const PlatGamepad& pad : pads)
        if (count < capacity)
            out[count++] = pad;
    return count;
}
