// Root of every stand-in object that is passed around by reference (views,
// controllers, delegates, library objects), with the bits of the phone's
// runtime that the application relies on: class names and kind tests, key-value
// setting of properties by name, and a registry that makes objects by class
// name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf {

class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    virtual ~NSObject() = default;

    static constexpr const char* staticClassName() { return "NSObject"; }
    virtual const char* className() const { return "NSObject"; }
    // True when this object's class or one of its bases has the given name.
    virtual bool isKindOfClass(std::string_view name) const { return name == "NSObject"; }
    bool isMemberOfClass(std::string_view name) const { return name == className(); }

    // "<ClassName: 0x...>" unless a class says otherwise.
    virtual std::string description() const;

    // Key-value coding. Classes map their properties' names; the default keeps
    // values in a bag of its own so that an unknown key is never lost.
    virtual void setValueForKey(const Value& value, const std::string& key);
    virtual Value valueForKey(const std::string& key) const;

    // Dynamic dispatch by selector name, for the few places where a lower layer
    // calls an operation of a class it only knows by name. Answers nil when
    // the object does not implement it; respondsToSelector tells beforehand.
    virtual bool respondsToSelector(std::string_view selector) const;
    virtual Value performSelector(std::string_view selector, const std::vector<Value>& args = {});

    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakSelf() {
        return self<T>();
    }

    // Expires when this object is destroyed: for a function that must not
    // run after its owner has gone, made where no shared pointer owns the
    // object yet (a constructor). Made on first use; a copy of an object
    // has its own.
    std::weak_ptr<const void> lifetime() const {
        if (!lifetime_.token) lifetime_.token = std::make_shared<char>();
        return lifetime_.token;
    }

protected:
    // Values set through key-value coding that no class took.
    Dict extraValues_;

private:
    struct Lifetime {
        Lifetime() = default;
        Lifetime(const Lifetime&) {}
        Lifetime& operator=(const Lifetime&) { return *this; }
        std::shared_ptr<const void> token;
    };
    mutable Lifetime lifetime_;
};

using ObjectRef = std::shared_ptr<NSObject>;

// Declares a class's name and its place in the class chain.
//   class QVKLoginCtrl : public pf::UIViewController {
//       PF_CLASS(QVKLoginCtrl, pf::UIViewController)
//   ...
#define PF_CLASS(Name, Base)                                                                               \
public:                                                                                                    \
    static constexpr const char* staticClassName() { return #Name; }                                       \
    const char* className() const override { return #Name; }                                               \
    bool isKindOfClass(std::string_view n) const override { return n == #Name || Base::isKindOfClass(n); } \
                                                                                                           \
private:

// Makes objects by class name, as the phone's runtime looks classes up. A
// placeholder stands for a class that is not built yet; registering the real
// class replaces it, whatever the order of registration.
class ClassRegistry {
public:
    using Factory = std::function<ObjectRef()>;

    static void registerClass(const std::string& name, Factory factory);
    static void registerPlaceholder(const std::string& name, Factory factory);
    static bool hasClass(std::string_view name);
    static bool isPlaceholder(std::string_view name);
    // A fresh object made with a plain init; nil for an unknown name.
    static ObjectRef create(std::string_view name);
    template <class T>
    static std::shared_ptr<T> createAs(std::string_view name) {
        return std::dynamic_pointer_cast<T>(create(name));
    }
    template <class T>
    static void add() {
        registerClass(T::staticClassName(), [] { return std::make_shared<T>(); });
    }
};

}  // namespace pf
