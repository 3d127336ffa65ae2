// The item a dialog is opened on, as the dialog holds it across its modal run. A command run
// meanwhile (or anything else) may delete the item and its wrapper; told which wrappers must still
// hold it, get() then answers NULL, having found the wrapper again by its identity (its id), never
// by reading the wrapper at its old address. Told nothing, the wrapper is taken as it was given.
#pragma once

class MonitorItemWrapper;
class MonitorItemWrapperManager;

class HeldItem {
public:
    HeldItem() = default;

    void hold(MonitorItemWrapper* wrapper);
    // The wrappers the held one must still be among (the program's view-model).
    void setWrappers(const MonitorItemWrapperManager* wrappers) { wrappers_ = wrappers; }

    // The wrapper while it is there, else NULL.
    MonitorItemWrapper* get() const;
    // Whether a wrapper was given (it may be gone since).
    bool given() const { return wrapper_ != nullptr; }

private:
    MonitorItemWrapper* wrapper_ = nullptr;
    unsigned long long id_ = 0;
    const MonitorItemWrapperManager* wrappers_ = nullptr;
};
