// Properties that a screen receives by name (setValue:forKey: from whoever
// opened it by class name: a placeholder's caller, a message, a favourite)
// are listed once in a table per class; one override of setValueForKey and
// valueForKey consults it. A key the table lacks goes to the base class,
// which keeps it, so nothing set by name is lost.
//
//   class QVKSystemMessageController
//       : public qv::KeyedProperties<QVKSystemMessageController, pf::UIViewController>, ... {
//       PF_CLASS(QVKSystemMessageController, pf::UIViewController)
//   public:
//       static const qv::PropertyTable<QVKSystemMessageController>& propertyTable();
//   ...
//   const qv::PropertyTable<QVKSystemMessageController>& QVKSystemMessageController::propertyTable() {
//       static const qv::PropertyTable<QVKSystemMessageController> table{
//           {"code_id", &QVKSystemMessageController::codeId_},         // a pf::Value member
//           {"index", [](auto& s, const pf::Value& v) { s.setIndex(v.stringValue()); },
//                     [](const auto& s) { return pf::Value(s.index()); }},
//       };
//       return table;
//   }
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace qv {

template <class T>
class PropertyTable {
public:
    struct Property {
        using Setter = std::function<void(T&, const pf::Value&)>;
        using Getter = std::function<pf::Value(const T&)>;

        // A value member, set and read as it is.
        Property(std::string key, pf::Value T::*member)
            : key(std::move(key)),
              set([member](T& object, const pf::Value& v) { object.*member = v; }),
              get([member](const T& object) { return object.*member; }) {}
        // A setter, and a getter unless reading goes to the base class.
        Property(std::string key, Setter setter, Getter getter = {})
            : key(std::move(key)), set(std::move(setter)), get(std::move(getter)) {}

        std::string key;
        Setter set;
        Getter get;
    };

    PropertyTable(std::initializer_list<Property> properties) : properties_(properties) {}

    const Property* find(std::string_view key) const {
        for (const Property& p : properties_)
            if (p.key == key) return &p;
        return nullptr;
    }

private:
    std::vector<Property> properties_;
};

// The one override: Self declares
//   static const PropertyTable<Self>& propertyTable();
template <class Self, class Base>
class KeyedProperties : public Base {
public:
    using Base::Base;

    void setValueForKey(const pf::Value& value, const std::string& key) override {
        if (const auto* p = Self::propertyTable().find(key)) p->set(static_cast<Self&>(*this), value);
        else Base::setValueForKey(value, key);
    }
    pf::Value valueForKey(const std::string& key) const override {
        const auto* p = Self::propertyTable().find(key);
        if (p && p->get) return p->get(static_cast<const Self&>(*this));
        return Base::valueForKey(key);
    }
};

}  // namespace qv
