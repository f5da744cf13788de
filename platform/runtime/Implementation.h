#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace platform {

std::string demangledTypeName(const std::type_info&);

// A method body, type-erased. The C++ signature it was made with is kept so
// that a call with any other signature is caught at run time instead of
// jumping through a mistyped function.
class Implementation {
public:
    Implementation() = default;

    template<typename Signature>
    static Implementation make(std::function<Signature> function, std::string typeEncoding = {})
    {
        Implementation implementation;
        implementation.m_function = std::make_shared<const std::function<Signature>>(std::move(function));
        implementation.m_signature = &typeid(Signature);
        implementation.m_typeEncoding = std::move(typeEncoding);
        return implementation;
    }

    template<typename Signature>
    const std::function<Signature>* as() const
    {
        if (!m_signature || *m_signature != typeid(Signature))
            return nullptr;
        return static_cast<const std::function<Signature>*>(m_function.get());
    }

    explicit operator bool() const { return m_function != nullptr; }
    const std::type_info& signature() const { return *m_signature; }
    std::string signatureName() const { return m_signature ? demangledTypeName(*m_signature) : "(none)"; }
    const std::string& typeEncoding() const { return m_typeEncoding; }

private:
    std::shared_ptr<const void> m_function;
    const std::type_info* m_signature = nullptr;
    std::string m_typeEncoding;
};

}
