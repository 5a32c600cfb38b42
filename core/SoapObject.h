// Base of the hospital service's message types: a plain object with text
// fields that writes itself as one element (xsi:type, then one child element
// per set field, in a fixed order) and reads itself back from one.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"

namespace qv {

class SoapObject : public pf::NSObject {
    PF_CLASS(SoapObject, pf::NSObject)
public:
    std::string nsPrefix() const { return "PublicServiceSvc"; }
    // The xsi:type value, e.g. "PublicServiceSvc:RequestSubmit".
    virtual std::string xmlTypeName() const = 0;

    // A new element of that name, in no namespace, for the document: xsi:type
    // (the prefix declared on the document's root), the attributes, then the
    // field elements. nullptr when a field holds text that XML cannot carry.
    xmlNodePtr xmlNodeForDoc(xmlDocPtr doc, const std::string& elementName) const;
    void addAttributesToNode(xmlNodePtr) const {}
    // Appends the field elements; false when one of them cannot be made.
    virtual bool addElementsToNode(xmlNodePtr node) const = 0;
    pf::Dict attributes() const { return {}; }

    void deserializeAttributesFromNode(xmlNodePtr) {}
    // Reads each element child named after a field into that field.
    virtual void deserializeElementsFromNode(xmlNodePtr node) = 0;

protected:
    // The class operation deserializeNode: of each message type.
    template <class T>
    static std::shared_ptr<T> deserializeAs(xmlNodePtr node) {
        auto object = std::make_shared<T>();
        object->deserializeAttributesFromNode(node);
        object->deserializeElementsFromNode(node);
        return object;
    }
    // Appends <name>text</name> for a set field; true when nothing was to be
    // written or the element was made.
    static bool addTextField(xmlNodePtr node, const char* name, const std::optional<std::string>& value);
};

}  // namespace qv
