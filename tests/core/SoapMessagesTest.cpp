// The hospital-system messages: envelope shapes and the reading of answers.
#include <gtest/gtest.h>

#include <chrono>

#include "core/PublicServiceSoap_envelope.h"
#include "core/PublicServiceSvc_RequestSubmit.h"
#include "core/PublicServiceSvc_RequestSubmitResponse.h"
#include "core/PublicServiceSvc_Test.h"
#include "core/PublicServiceSvc_TestResponse.h"
#include "core/SOAPFault.h"
#include "core/SoapAnswerReader.h"
#include "core/SoapValues.h"
#include "core/SoapXML.h"
#include "tests/support/TestSupport.h"

namespace soap_messages_test {

using namespace qv;

// Adds nothing to AppTest; it only gives these tests a suite of their own on top of the common
// set-up.
class SoapMessagesTest : public qvtest::AppTest {};

// The envelope's opening tag without its final bracket, so that a case can close it with "/>" when
// there is no body or with ">" when one follows. It is compared character by character, so the
// order of the declarations counts.
const std::string kHead =
    "<?xml version=\"1.0\"?>\n"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:PublicServiceSvc=\"http://ws.kavelink.example\" xsl:version=\"1.0\"";

std::string envelopeOf(const SoapElements& body) {
    return PublicServiceSoap_envelope::sharedInstance().serializedFormUsingHeaderElements({}, body).value_or("<none>");
}

// An absent field and an empty one differ on the wire: nullopt leaves the element out, while ""
// writes an empty element such as <RequestXML/>.
std::shared_ptr<PublicServiceSvc_RequestSubmit> submit(std::optional<std::string> code,
                                                       std::optional<std::string> xml) {
    auto p = std::make_shared<PublicServiceSvc_RequestSubmit>();
    p->setRequestCode(std::move(code));
    p->setRequestXML(std::move(xml));
    return p;
}

TEST_F(SoapMessagesTest, EnvelopeShapes) {
    struct Case {
        const char* what;
        SoapElements body;
        std::string expected;
    } cases[] = {
        {"no header, no body", {}, kHead + "/>\n"},
        {"no fields",
         {{"RequestSubmit", submit(std::nullopt, std::nullopt)}},
         kHead + ">\n  <soap:Body>\n    <RequestSubmit xsi:type=\"PublicServiceSvc:RequestSubmit\"/>\n  </soap:Body>\n"
                 "</soap:Envelope>\n"},
        {"only the document, empty",
         {{"RequestSubmit", submit(std::nullopt, "")}},
         kHead + ">\n  <soap:Body>\n    <RequestSubmit xsi:type=\"PublicServiceSvc:RequestSubmit\">\n"
                 "      <RequestXML/>\n    </RequestSubmit>\n  </soap:Body>\n</soap:Envelope>\n"},
        {"test operation",
         {{"Test", std::make_shared<PublicServiceSvc_Test>()}},
         kHead + ">\n  <soap:Body>\n    <Test xsi:type=\"PublicServiceSvc:Test\"/>\n  </soap:Body>\n"
                 "</soap:Envelope>\n"},
        {"document with a carriage return and '>'",
         {{"RequestSubmit", submit("20113", "<a>x\r\ny></a>")}},
         kHead + ">\n  <soap:Body>\n    <RequestSubmit xsi:type=\"PublicServiceSvc:RequestSubmit\">\n"
                 "      <RequestCode>20113</RequestCode>\n"
                 "      <RequestXML>&lt;a&gt;x&#xD;\ny&gt;&lt;/a&gt;</RequestXML>\n"
                 "    </RequestSubmit>\n  </soap:Body>\n</soap:Envelope>\n"},
    };
    // Whole documents are compared, so indentation, element order and the final newline are all
    // fixed here. In the last case the carriage return is written as &#xD;, because an XML parser
    // turns a literal CR LF into a single LF and the receiver would lose it.
    for (const auto& c : cases) EXPECT_EQ(envelopeOf(c.body), c.expected) << c.what;
}

TEST_F(SoapMessagesTest, TextThatXmlCannotCarryFailsTheEnvelope) {
    // The first text is not UTF-8, the second holds a control character that XML 1.0 forbids, and
    // the third is the three-byte form of a surrogate, which UTF-8 does not allow. The literal is
    // split before "b" because b is a hex digit and would be read as part of the escape.
    for (std::string bad : {std::string("\xff\xfe"), std::string("a\x01") + "b", std::string("\xed\xa0\x80")}) {
        // The bad bytes sit inside an otherwise good document. The whole envelope has to fail;
        // sending it with the text cut or changed would hide the loss from the caller.
        auto env = PublicServiceSoap_envelope::sharedInstance().serializedFormUsingHeaderElements(
            {}, {{"RequestSubmit", submit("20108", "<Request>" + bad + "</Request>")}});
        EXPECT_FALSE(env.has_value());
    }
}

// Wraps body, unescaped, in an envelope that declares xsi, xsd and s, so the cases can use those
// prefixes freely. With another envPrefix the prefix "soap" is no longer declared.
std::string answerWith(const std::string& body, const std::string& envPrefix = "soap") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + envPrefix + ":Envelope xmlns:" + envPrefix +
           "=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:s=\"http://ws.kavelink.example\"><" +
           envPrefix + ":Body>" + body + "</" + envPrefix + ":Body></" + envPrefix + ":Envelope>";
}

// Null when there is no part list, when it does not hold exactly one part, or when that part is of
// another type. Callers assert on the pointer before they use it.
std::shared_ptr<PublicServiceSvc_RequestSubmitResponse> onlyResponse(const SoapAnswer& a) {
    if (!a.bodyParts || a.bodyParts->size() != 1) return nullptr;
    return std::dynamic_pointer_cast<PublicServiceSvc_RequestSubmitResponse>(a.bodyParts->front());
}

TEST_F(SoapMessagesTest, ReadsTheResultInAnyNamespaceAndOnlyUntypedOrMessageTyped) {
    struct Case {
        const char* what;
        std::string body;
        // nullopt means that the response was read but carries no result, which is not the same as
        // an empty text.
        std::optional<std::string> result;
    } cases[] = {
        {"default namespace, escaped document",
         "<RequestSubmitResponse xmlns=\"http://ws.kavelink.example\"><RequestSubmitResult>&lt;Response&gt;&lt;"
         "ResultCode&gt;0&lt;/ResultCode&gt;&lt;ResultDesc&gt;&#x6210;&#x529F;&lt;/ResultDesc&gt;&lt;/Response&gt;"
         "</RequestSubmitResult></RequestSubmitResponse>",
         "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc></Response>"},
        {"prefixed, CDATA",
         "<s:RequestSubmitResponse><s:RequestSubmitResult><![CDATA[<Response/>]]></s:RequestSubmitResult></"
         "s:RequestSubmitResponse>",
         "<Response/>"},
        {"typed xsd:string gives no value",
         "<RequestSubmitResponse><RequestSubmitResult "
         "xsi:type=\"xsd:string\">x</RequestSubmitResult></RequestSubmitResponse>",
         std::nullopt},
        {"undeclared prefix gives no value",
         "<RequestSubmitResponse><RequestSubmitResult "
         "xsi:type=\"zz:string\">x</RequestSubmitResult></RequestSubmitResponse>",
         std::nullopt},
        {"a message type is not a text",
         "<RequestSubmitResponse><RequestSubmitResult xsi:type=\"s:RequestSubmitResponse\">x</RequestSubmitResult>"
         "</RequestSubmitResponse>",
         std::nullopt},
        {"empty element gives no value", "<RequestSubmitResponse><RequestSubmitResult/></RequestSubmitResponse>",
         std::nullopt},
        {"direct text only",
         "<RequestSubmitResponse><RequestSubmitResult>a<b>inner</b>c</RequestSubmitResult></RequestSubmitResponse>",
         "ac"},
    };
    // The three cases with an xsi:type give no value, although the same element without the
    // attribute gives its text. An undeclared prefix there does not make the document malformed,
    // since it stands inside an attribute value. In the last case the two direct pieces "a" and
    // "c" are joined and the text of the child element is left out.
    for (const auto& c : cases) {
        SoapAnswer a = readSoapAnswer(answerWith(c.body), SoapOperationKind::RequestSubmit);
        ASSERT_TRUE(a.wellFormed) << c.what;
        auto r = onlyResponse(a);
        // The response object must be there even when its result is absent, so a caller can tell
        // "answered without a value" from "no answer".
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->RequestSubmitResult(), c.result) << c.what;
    }
}

TEST_F(SoapMessagesTest, BodyPartsInDocumentOrder) {
    const std::string fault11 =
        "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>System.Web.Services.Protocols.SoapException: "
        "Bad code\n   at Service.Run()</faultstring><faultactor>hospital</faultactor></soap:Fault>";
    // Four elements go in and two parts come out: <Other/> is unknown, and <TestResponse/> belongs
    // to the other operation, so neither is read when the kind is RequestSubmit.
    SoapAnswer a = readSoapAnswer(answerWith("<RequestSubmitResponse/>" + fault11 + "<Other/><TestResponse/>"),
                                  SoapOperationKind::RequestSubmit);
    ASSERT_TRUE(a.bodyParts);
    ASSERT_EQ(a.bodyParts->size(), 2u);
    EXPECT_TRUE(a.bodyParts->at(0)->isKindOfClass("PublicServiceSvc_RequestSubmitResponse"));
    auto fault = std::dynamic_pointer_cast<SOAPFault>(a.bodyParts->at(1));
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->faultcode(), "soap:Server");
    EXPECT_EQ(fault->faultactor(), "hospital");
    // The short form drops the exception's class name in front and the stack line behind, so
    // "System.Web.Services.Protocols.SoapException: Bad code" with its "at Service.Run()" line
    // becomes "Bad code". The other fields come back as sent.
    EXPECT_EQ(fault->simpleFaultString(), "Bad code");

    // Test answers are read the same way with their own element.
    SoapAnswer t =
        readSoapAnswer(answerWith("<TestResponse><TestResult>ok</TestResult></TestResponse>"), SoapOperationKind::Test);
    ASSERT_TRUE(t.bodyParts && t.bodyParts->size() == 1);
    EXPECT_EQ(std::dynamic_pointer_cast<PublicServiceSvc_TestResponse>(t.bodyParts->front())->TestResult(), "ok");
}

TEST_F(SoapMessagesTest, WhatIsNotABodyPart) {
    // Another prefix for the SOAP namespace is not taken as a fault.
    SoapAnswer other =
        readSoapAnswer(answerWith("<SOAP-ENV:Fault><faultstring>x</faultstring></SOAP-ENV:Fault>", "SOAP-ENV"),
                       SoapOperationKind::RequestSubmit);
    // The list exists but is empty: the Body was found under the other prefix, and only the Fault
    // inside it was passed over.
    ASSERT_TRUE(other.bodyParts);
    EXPECT_TRUE(other.bodyParts->empty());

    // Without a Body the list itself is absent, while an empty Body gives an empty list. The
    // document is well formed in both cases, so a caller has to look at the list as well as the
    // flag.
    SoapAnswer noBody = readSoapAnswer("<Envelope><Header/></Envelope>", SoapOperationKind::RequestSubmit);
    EXPECT_TRUE(noBody.wellFormed);
    EXPECT_FALSE(noBody.bodyParts);

    // A later Body replaces the parts of an earlier one.
    SoapAnswer two =
        readSoapAnswer("<E><Body><RequestSubmitResponse/></Body><Body/></E>", SoapOperationKind::RequestSubmit);
    ASSERT_TRUE(two.bodyParts);
    EXPECT_TRUE(two.bodyParts->empty());

    // An empty text, unclosed tags, plain text and a mismatched end tag. Input that breaks off
    // midway yields no parts at all, not the ones read so far.
    for (std::string bad : {"", "<html><body>oops", "not xml at all", "<a></b>"}) {
        SoapAnswer a = readSoapAnswer(bad, SoapOperationKind::RequestSubmit);
        EXPECT_FALSE(a.wellFormed) << bad;
        EXPECT_FALSE(a.bodyParts) << bad;
    }
}

TEST_F(SoapMessagesTest, Soap12FaultAndUnknownNamespace) {
    // Both faults carry the prefix "soap", the first bound to the SOAP 1.2 namespace and the
    // second to an unknown one, while the envelope uses "e". Together with the SOAP-ENV case
    // above, this shows that a fault is recognised by its prefix and that the namespace decides
    // how its fields are read.
    const std::string doc =
        "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body>"
        "<soap:Fault xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
        "<soap:Reason><soap:Text xml:lang=\"en\">first</soap:Text> <soap:Text "
        "xml:lang=\"zh\">second</soap:Text></soap:Reason>"
        "<soap:Node>http://node</soap:Node></soap:Fault>"
        "<soap:Fault xmlns:soap=\"urn:other\"><faultstring>x</faultstring></soap:Fault>"
        "</e:Body></e:Envelope>";
    SoapAnswer a = readSoapAnswer(doc, SoapOperationKind::RequestSubmit);
    ASSERT_TRUE(a.bodyParts && a.bodyParts->size() == 2);
    // The SOAP 1.2 members land in the same fields as the 1.1 ones: Code/Value in faultcode,
    // Reason/Text in faultstring and Node in faultactor. The texts of both languages end up in one
    // string.
    auto f12 = std::dynamic_pointer_cast<SOAPFault>(a.bodyParts->at(0));
    EXPECT_EQ(f12->faultcode(), "soap:Receiver");
    EXPECT_EQ(f12->faultstring(), "first second");
    EXPECT_EQ(f12->faultactor(), "http://node");
    // A fault in an unknown namespace still counts as a part, but its faultstring stays absent, so
    // code that shows the text must allow for that.
    auto unknown = std::dynamic_pointer_cast<SOAPFault>(a.bodyParts->at(1));
    EXPECT_FALSE(unknown->faultstring());

    // A text without an exception prefix or stack lines comes back unchanged.
    SOAPFault plain;
    plain.setFaultstring("Unknown request code 99999");
    EXPECT_EQ(plain.simpleFaultString(), "Unknown request code 99999");
}

TEST_F(SoapMessagesTest, OutsideXmlNeverReadsFilesNorExpandsWithoutBound) {
    // The entity x points at a local file. The result must be "ab", with nothing where the
    // reference stood and the rest of the answer still readable.
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<RequestSubmitResponse><RequestSubmitResult>a&x;b</RequestSubmitResult></RequestSubmitResponse>"
        "</soap:Body></soap:Envelope>";
    SoapAnswer a = readSoapAnswer(external, SoapOperationKind::RequestSubmit);
    auto r = onlyResponse(a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RequestSubmitResult(), "ab");  // the external entity was never read

    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY l0 \"lollollollollollollollollollol\">";
    // Each entity from l1 to l9 refers ten times to the one before it, so l1 stands for 10 copies
    // of l0, l2 for 100, and the single &l9; in the body for 10 to the power of 9.
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
            std::string s;
            for (int k = 0; k < 10; ++k) s += "&l" + std::to_string(i - 1) + ";";
            return s;
        }() + "\">";
    laughs +=
        "]><E><Body><RequestSubmitResponse><RequestSubmitResult>&l9;</RequestSubmitResult>"
        "</RequestSubmitResponse></Body></E>";
    // A steady clock, so a change of the system time cannot upset the five-second limit. The limit
    // matters on its own: a parser that refused the document only after expanding it would still
    // fail here.
    auto start = std::chrono::steady_clock::now();
    SoapAnswer b = readSoapAnswer(laughs, SoapOperationKind::RequestSubmit);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Refused by the parser, or read without the expansion.
    EXPECT_FALSE(b.wellFormed && onlyResponse(b) && onlyResponse(b)->RequestSubmitResult().value_or("").size() > 100000)
        << "billion laughs expanded";
}

TEST_F(SoapMessagesTest, ValueKinds) {
    // There is no white space between the elements, so the loop below meets only element nodes.
    // The space inside b1 is part of the test: base64 text may be broken up by white space.
    XMLDocPtr doc = parseOutsideXML(
        "<v><b1>SGVs bG8=</b1><b2>SGVsbA</b2><b3>SGV*</b3><b4>SGVsb</b4><b5/>"
        "<t>true</t><f>false</f><y>yes</y><n>2.5</n><d>2026-01-05T17:00:00+08:00</d></v>");
    ASSERT_TRUE(doc);
    std::map<std::string, xmlNodePtr> e;
    // The map holds bare pointers into doc, which must stay alive as long as they are used.
    for (xmlNodePtr c = xmlDocGetRootElement(doc.get())->children; c; c = c->next) e[std::string(nodeName(c))] = c;
    EXPECT_EQ(soapvalue::readBytes(e["b1"]), (pf::Bytes{'H', 'e', 'l', 'l', 'o'}));
    // Missing padding is accepted: "SGVs" gives "Hel" and the last group "bA" still holds one
    // whole byte, "l". A last group of one character, as in b4, has only six bits and cannot make
    // a byte.
    EXPECT_EQ(soapvalue::readBytes(e["b2"]), (pf::Bytes{'H', 'e', 'l', 'l'}));
    EXPECT_FALSE(soapvalue::readBytes(e["b3"]));  // outside the alphabet
    EXPECT_FALSE(soapvalue::readBytes(e["b4"]));  // last group of one character
    EXPECT_FALSE(soapvalue::readBytes(e["b5"]));  // no text
    EXPECT_TRUE(soapvalue::readBoolean(e["t"])->boolValue());
    EXPECT_FALSE(soapvalue::readBoolean(e["f"])->boolValue());
    // "yes" gives no value at all, which differs from the "false" above, where a value is present
    // and is false.
    EXPECT_FALSE(soapvalue::readBoolean(e["y"]));
    EXPECT_EQ(soapvalue::readNumber(e["n"]), 2.5);
    // 17:00 at +08:00 is 09:00 UTC, which is 1767603600 seconds after the start of 1970. Ignoring
    // the offset would give a result 28800 too large.
    EXPECT_EQ(soapvalue::readDate(e["d"])->seconds, 1767603600.0);

    XMLDocPtr out(xmlNewDoc(xmlChars("1.0")));
    xmlNodePtr bytes = soapvalue::writeBytes(out.get(), "b", pf::Bytes{'H', 'e', 'l', 'l'});
    EXPECT_EQ(soapvalue::readBytes(bytes), (pf::Bytes{'H', 'e', 'l', 'l'}));
    // A quarter of a second has an exact binary form, so the value can be compared for equality
    // after the round trip. Dates are written in UTC with three decimals, whatever offset they
    // were read with.
    xmlNodePtr date = soapvalue::writeDate(out.get(), "d", pf::Date{1767603600.25});
    EXPECT_EQ(soapvalue::readText(date), "2026-01-05T09:00:00.250Z");
    EXPECT_EQ(soapvalue::readDate(date)->seconds, 1767603600.25);
    // The two nodes were made for out but never linked into its tree, so freeing the document
    // would not free them. They have to go while out still exists.
    xmlFreeNode(bytes);
    xmlFreeNode(date);
}

}  // namespace soap_messages_test
