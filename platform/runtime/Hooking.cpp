/*
 * Keeps one journal of hooks and added methods behind a single mutex, and stamps each record with
 * whichever installer name is set at the moment it is recorded.
 */
#include "platform/runtime/Hooking.h"

#include <mutex>

namespace platform {

static std::mutex journalLock;
static std::vector<HookRecord>& journal()
{
    // Allocated on first use and never freed, so load-time initialisers can record hooks before
    // this library's own globals are constructed, and no exit-time destructor empties it.
    static std::vector<HookRecord>* records = new std::vector<HookRecord>;
    return *records;
}

std::vector<HookRecord> installedHooks()
{
    std::lock_guard guard(journalLock);
    return journal();
}

static std::string& currentInstaller()
{
    static std::string* installer = new std::string;
    return *installer;
}

void setHookInstaller(std::string installer)
{
    std::lock_guard guard(journalLock);
    currentInstaller() = std::move(installer);
}

void recordHook(HookRecord record)
{
    std::lock_guard guard(journalLock);
    record.installer = currentInstaller();
    journal().push_back(std::move(record));
}

bool class_addMethod(Class* cls, const std::string& selector, Implementation implementation, const std::string& typeEncoding)
{
    if (!cls)
        return false;
    if (!cls->addMethod(selector, std::move(implementation)))
        return false;
    recordHook({ HookRecord::Kind::Add, cls->name(), cls->isMetaclass(), selector, typeEncoding });
    return true;
}

}
