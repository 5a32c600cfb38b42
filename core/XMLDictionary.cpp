/*
 * Converts between flat XML and a dictionary, one level deep in both directions.
 */
#include "core/XMLDictionary.h"

#include <libxml/tree.h>

#include "core/SoapXML.h"

namespace qv {

pf::Value dictionaryWithXMLString(std::string_view xml) {
    XMLDocPtr doc = parseOutsideXML(xml);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root) return {};
    pf::Value out = pf::Value::dict();
    for (xmlNode* child = root->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        // Text and CDATA only: a reference to an entity the document declares
        // itself is left out, never expanded.
        std::string text;
        // Only the child's own text parts are joined, not those of elements inside it:
        // <a>x<b>y</b>z</a> gives "xz" under "a".
        for (xmlNode* part = child->children; part; part = part->next)
            if ((part->type == XML_TEXT_NODE || part->type == XML_CDATA_SECTION_NODE) && part->content)
                text += reinterpret_cast<const char*>(part->content);
        out.setObject(pf::Value(text), std::string(nodeName(child)));
    }
    return out;
}

std::string xmlStringWithDictionary(const pf::Value& dictionary) {
    std::string out = "<xml>";
    // Only the values are escaped. The keys go into the tags as they stand, so each must already
    // be a valid element name.
    for (const auto& [name, value] : dictionary.dictValue())
        out += "<" + name + ">" + xmlEscapeText(value.stringValue()) + "</" + name + ">";
    return out + "</xml>";
}

}  // namespace qv
