// Null-DACL security attributes and the creation of named events and semaphores.
#include "framework/sync.h"

// A failing step returns early with valid_ still false; the attributes point at descriptor_ inside
// this object, so they must not be used after it is gone.
NullDaclSecurity::NullDaclSecurity() {
    if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION))
        return;
    if (!SetSecurityDescriptorDacl(&descriptor_, TRUE, nullptr, FALSE))
        return;
    attributes_.nLength = sizeof(attributes_);
    attributes_.lpSecurityDescriptor = &descriptor_;
    // Handles created with these attributes are not inherited by child processes.
    attributes_.bInheritHandle = FALSE;
    valid_ = true;
}

NamedObject CreateNamedEvent(const char* name, bool manualReset, bool initiallySet, SECURITY_ATTRIBUTES* security) {
    NamedObject object;
    // When the name already exists, the call opens that event and the reset and initial-state
    // arguments are ignored.
    object.handle.Reset(CreateEventA(security, manualReset, initiallySet, name));
    // GetLastError is only meaningful right after the create call.
    object.alreadyExisted = object.handle.valid() && GetLastError() == ERROR_ALREADY_EXISTS;
    return object;
}

NamedObject CreateNamedSemaphore(const char* name, LONG initialCount, LONG maximumCount,
                                 SECURITY_ATTRIBUTES* security) {
    NamedObject object;
    object.handle.Reset(CreateSemaphoreA(security, initialCount, maximumCount, name));
    object.alreadyExisted = object.handle.valid() && GetLastError() == ERROR_ALREADY_EXISTS;
    return object;
}
