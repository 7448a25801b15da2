#pragma once

#include <type_traits>

#include "framework/ReflexClassFactory.h"

namespace velk {

/// Classes whose constructor already autoreleases the new object declare
/// `static constexpr bool kSelfAutoreleasing = true;`, so the factory adds the reference its
/// caller is promised.
template <class T, class = void>
struct ReflexSelfAutoreleasing : std::false_type {};
template <class T>
struct ReflexSelfAutoreleasing<T, std::void_t<decltype(T::kSelfAutoreleasing)>>
    : std::bool_constant<T::kSelfAutoreleasing> {};

/// Registers T with the class factory under Name. A reflectable class declares
///     static constexpr char ClassNameReflex[] = "Name";
///     static Register<T, ClassNameReflex> classRegister;
///     std::string getClassName() { return ClassNameReflex; }
/// and defines `Register<T, T::ClassNameReflex> T::classRegister;` in its source file, which
/// registers it during static initialisation.
template <class T, const char* Name>
class Register {
  public:
    Register() {
        static bool registered = false;
        if (!registered) {
            registered = true;
            ReflexClassFactory::RegistClass(Name, &CreateInstance);
        }
    }

    /// A new T; the caller receives the one reference it is to release.
    static engine::EngineObject* CreateInstance() {
        T* object = new T();
        if constexpr (ReflexSelfAutoreleasing<T>::value) {
            object->retain();
        }
        return object;
    }
};

}  // namespace velk
