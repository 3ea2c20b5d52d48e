// RAII holders for kernel handles, find handles, registry keys, image lists, loaded modules, COM interface
// pointers, shell/COM task memory, a thread's COM apartment and the wait cursor.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <utility>

// Owns a kernel handle (event, mutex, semaphore, thread, file) and closes it with CloseHandle. Both null and
// INVALID_HANDLE_VALUE count as empty, since CreateFile reports failure with the latter.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }
    void Reset(HANDLE handle = nullptr) {
        if (valid())
            CloseHandle(handle_);
        handle_ = handle;
    }
    HANDLE Release() { return std::exchange(handle_, nullptr); }

private:
    HANDLE handle_ = nullptr;
};

// Owns a module from LoadLibrary/LoadLibraryEx and frees it with FreeLibrary.
class ModuleHandle {
public:
    ModuleHandle() = default;
    explicit ModuleHandle(HMODULE module) : module_(module) {}
    ~ModuleHandle() { Reset(); }
    ModuleHandle(ModuleHandle&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
    ModuleHandle& operator=(ModuleHandle&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.module_, nullptr));
        return *this;
    }
    ModuleHandle(const ModuleHandle&) = delete;
    ModuleHandle& operator=(const ModuleHandle&) = delete;

    HMODULE get() const { return module_; }
    explicit operator bool() const { return module_ != nullptr; }
    void Reset(HMODULE module = nullptr) {
        if (module_)
            FreeLibrary(module_);
        module_ = module;
    }
    HMODULE Release() { return std::exchange(module_, nullptr); }

private:
    HMODULE module_ = nullptr;
};

// Owns one reference to a COM interface and releases it.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    explicit ComPtr(T* pointer) : pointer_(pointer) {}
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
        if (pointer_)
            pointer_->AddRef();
    }
    ComPtr& operator=(const ComPtr& other) {
        if (this != &other) {
            if (other.pointer_)
                other.pointer_->AddRef();
            Reset(other.pointer_);
        }
        return *this;
    }
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.pointer_, nullptr));
        return *this;
    }

    T* get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // Releases the current interface and gives the address for a function that returns a new reference.
    T** Put() {
        Reset();
        return &pointer_;
    }
    void Reset(T* pointer = nullptr) {
        if (pointer_)
            pointer_->Release();
        pointer_ = pointer;
    }
    T* Detach() { return std::exchange(pointer_, nullptr); }

private:
    T* pointer_ = nullptr;
};

// Owns memory from the COM task allocator (which is also the shell allocator: item id lists, strings the shell
// returns) and frees it with CoTaskMemFree.
template <class T> class CoTaskMemory {
public:
    CoTaskMemory() = default;
    explicit CoTaskMemory(T* pointer) : pointer_(pointer) {}
    ~CoTaskMemory() { Reset(); }
    CoTaskMemory(CoTaskMemory&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    CoTaskMemory& operator=(CoTaskMemory&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.pointer_, nullptr));
        return *this;
    }
    CoTaskMemory(const CoTaskMemory&) = delete;
    CoTaskMemory& operator=(const CoTaskMemory&) = delete;

    T* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    T** Put() {
        Reset();
        return &pointer_;
    }
    void Reset(T* pointer = nullptr) {
        if (pointer_)
            CoTaskMemFree(pointer_);
        pointer_ = pointer;
    }
    T* Release() { return std::exchange(pointer_, nullptr); }

private:
    T* pointer_ = nullptr;
};

// Owns a block from a given IMalloc (for example the one SHGetMalloc returns) and frees it through that allocator.
template <class T> class MallocMemory {
public:
    MallocMemory() = default;
    MallocMemory(IMalloc* allocator, T* pointer) : allocator_(allocator), pointer_(pointer) {
        if (allocator_)
            allocator_->AddRef();
    }
    ~MallocMemory() { Reset(); }
    MallocMemory(MallocMemory&& other) noexcept
        : allocator_(std::exchange(other.allocator_, nullptr)), pointer_(std::exchange(other.pointer_, nullptr)) {}
    MallocMemory& operator=(MallocMemory&& other) noexcept {
        if (this != &other) {
            Reset();
            allocator_ = std::exchange(other.allocator_, nullptr);
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }
    MallocMemory(const MallocMemory&) = delete;
    MallocMemory& operator=(const MallocMemory&) = delete;

    T* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    void Reset() {
        if (pointer_ && allocator_)
            allocator_->Free(pointer_);
        if (allocator_)
            allocator_->Release();
        pointer_ = nullptr;
        allocator_ = nullptr;
    }

private:
    IMalloc* allocator_ = nullptr;
    T* pointer_ = nullptr;
};

// Owns a search handle from FindFirstFileA and closes it with FindClose (INVALID_HANDLE_VALUE is empty).
class FindHandle {
public:
    FindHandle() = default;
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() { Reset(); }
    FindHandle(FindHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    FindHandle& operator=(FindHandle&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.handle_, INVALID_HANDLE_VALUE));
        return *this;
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    explicit operator bool() const { return valid(); }
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid())
            FindClose(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Owns an open registry key and closes it with RegCloseKey.
class RegistryKey {
public:
    RegistryKey() = default;
    explicit RegistryKey(HKEY key) : key_(key) {}
    ~RegistryKey() { Reset(); }
    RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    RegistryKey& operator=(RegistryKey&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.key_, nullptr));
        return *this;
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }
    // For functions that return a new key.
    HKEY* Put() {
        Reset();
        return &key_;
    }
    void Reset(HKEY key = nullptr) {
        if (key_)
            RegCloseKey(key_);
        key_ = key;
    }

private:
    HKEY key_ = nullptr;
};

// Owns an image list and destroys it with ImageList_Destroy, unless it was handed to a control that destroys it.
class ImageListHandle {
public:
    ImageListHandle() = default;
    explicit ImageListHandle(HIMAGELIST list) : list_(list) {}
    ~ImageListHandle() { Reset(); }
    ImageListHandle(ImageListHandle&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
    ImageListHandle& operator=(ImageListHandle&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.list_, nullptr));
        return *this;
    }
    ImageListHandle(const ImageListHandle&) = delete;
    ImageListHandle& operator=(const ImageListHandle&) = delete;

    HIMAGELIST get() const { return list_; }
    explicit operator bool() const { return list_ != nullptr; }
    void Reset(HIMAGELIST list = nullptr) {
        if (list_ && list_ != list)
            ImageList_Destroy(list_);
        list_ = list;
    }
    HIMAGELIST Release() { return std::exchange(list_, nullptr); }

    // Sets the list as a list view's image list of the given type (LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE). A list
    // view without LVS_SHAREIMAGELISTS destroys its image lists itself, so the list is then its own and this holder
    // lets go; with the style it stays here. True when the list view took the list.
    bool SetOnListView(HWND listView, int type) {
        if (!listView || !list_)
            return false;
        SendMessageA(listView, LVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(list_));
        if (reinterpret_cast<HIMAGELIST>(SendMessageA(listView, LVM_GETIMAGELIST, static_cast<WPARAM>(type), 0)) !=
            list_)
            return false;
        if (!(GetWindowLongPtrA(listView, GWL_STYLE) & LVS_SHAREIMAGELISTS))
            list_ = nullptr;
        return true;
    }

private:
    HIMAGELIST list_ = nullptr;
};

// Joins the calling thread to a single-threaded COM apartment for the holder's lifetime (the shell's objects need
// one); a thread that already had one keeps it.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // True when COM can be used on this thread (joined now, or already in an apartment of either kind).
    bool ok() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// Shows the wait cursor while it lives and puts the previous cursor back.
class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};
