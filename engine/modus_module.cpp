// Module status, timeouts, fallbacks and parameters.
#include "modus_module.hpp"

#include "modus_engine.hpp"
#include "modus_error.hpp"
#include "platform.hpp"

// The first call runs onInitialise even when active is false. Status changes before onActivate or
// onDeactivate runs, so the hook sees the new one. Asking for the current state again calls no
// hook, and a paused module is left as it is.
void ModusModule::setActive(bool active) {
    if (status == MODULE_UNINITIALISED) {
        onInitialise();
        status = MODULE_INACTIVE;
    }
    if (active && status == MODULE_INACTIVE) {
        status = MODULE_ACTIVE;
        onActivate();
    } else if (!active && status == MODULE_ACTIVE) {
        status = MODULE_INACTIVE;
        onDeactivate();
    }
}

void ModusModule::initialiseTimeout() {
    // A timeout of 0 leaves timeoutEnd untouched; 5000 set at 12000 ms gives 17000.
    if (timeout != 0) timeoutEnd = platform::getElapsedMilli() + (uint32_t)timeout;
}

void ModusModule::setFallback(const char* fallbackName) {
    ModusModule* m = ModusEngine::engineInstance ? ModusEngine::engineInstance->getModule(fallbackName) : nullptr;
    if (!m) {
        ModusError::add(MODUS_ERROR, "ModusModule::setFallback: Unknown module \"%s\".",
                        fallbackName ? fallbackName : "");
        return;
    }
    // The id is looked up now, so the follower must be registered before this call.
    fallback = m->id;
}

const ModusModuleParametre& ModusModule::getParametre(const char* paramName) const {
    static const ModusModuleParametre none;
    // A found record is returned by reference into the vector; a setParametre that adds a name may
    // invalidate it.
    if (paramName)
        for (const ModusModuleParametre& p : parametres)
            if (p.name == paramName) return p;
    return none;
}

void ModusModule::setParametre(const char* paramName, TCOD_value_type_t type, TCOD_value_t value) {
    if (!paramName) return;
    ModusModuleParametre* target = nullptr;
    for (ModusModuleParametre& p : parametres)
        if (p.name == paramName) target = &p;
    // A known name is overwritten in place, type included, so names stay unique.
    if (!target) {
        parametres.emplace_back();
        target = &parametres.back();
        target->name = paramName;
        target->isNull = false;
    }
    target->type = type;
    target->value = value;
    if (type == TCOD_TYPE_STRING) {
        target->text = value.s ? value.s : "";
    }
    // Re-point every string value: the vector may have moved its records.
    for (ModusModuleParametre& p : parametres)
        if (p.type == TCOD_TYPE_STRING) p.value.s = const_cast<char*>(p.text.c_str());
}
