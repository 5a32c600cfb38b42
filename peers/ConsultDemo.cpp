#include "peers/ConsultDemo.h"

#include <map>
#include <mutex>
#include <vector>

#include "peers/DemoSupport.h"
#include "peers/DoctorWorldDemo.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"

namespace peers {

using pf::Value;

struct ConsultDemo::Impl {
    struct Attachment {
        std::string id, businessId, fileUrl, contentType, bytes;
    };
    mutable std::mutex mutex;
    std::vector<Attachment> attachments;
    std::map<std::string, Value> orders;          // by user id
    std::map<std::string, Value> quickQuestions;  // by user id
    Value quickDepartments = Value::array();
    long nextAttachment = 1;
    long nextOrder = 1;
    long nextQuestion = 1;

    const Attachment* attachment(const std::string& id) const {
        for (const auto& a : attachments)
            if (a.id == id) return &a;
        return nullptr;
    }
    static Value record(const Attachment& a) {
        return Value::dict({{"id", a.id}, {"fileUrl", a.fileUrl}, {"businessId", a.businessId}});
    }
};

ConsultDemo::ConsultDemo() : impl_(std::make_shared<Impl>()) {
    // The quick question's departments are the world's: its departments and
    // the sub-departments of the first (internal medicine).
    auto text = pf::readFile(doctorWorldDataFile());
    Value world = text ? pf::parseJSON(*text) : Value();
    auto add = [this](const Value& d) {
        impl_->quickDepartments.addObject(Value::dict({{"id", d["id"]}, {"dep_name", d["desc"]}}));
    };
    for (const auto& d : world["departments"].arrayValue()) add(d);
    for (const auto& d : world["subDepartments"][world["departments"][0]["id"].stringValue()].arrayValue()) add(d);
}
ConsultDemo::~ConsultDemo() = default;

Value ConsultDemo::orders(const std::string& userId) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->orders.find(userId);
    return it == impl_->orders.end() ? Value::array() : it->second;
}

Value ConsultDemo::quickQuestions(const std::string& userId) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->quickQuestions.find(userId);
    return it == impl_->quickQuestions.end() ? Value::array() : it->second;
}

Value ConsultDemo::attachments(const std::string& businessId) const {
    std::lock_guard lock(impl_->mutex);
    Value out = Value::array();
    for (const auto& a : impl_->attachments)
        if (a.businessId == businessId) out.addObject(Impl::record(a));
    return out;
}

void ConsultDemo::install(ProductServer& server) {
    std::weak_ptr<Impl> weak = impl_;
    auto on = [&server, weak](const std::string& method, const std::string& path,
                              std::function<Answer(Impl&, const RecordedRequest&)> handler) {
        routeDemo(server, weak, method, path, std::move(handler));
    };
    const std::string rest = "/vudadedUza/rest";

    on("POST", rest + "/attachment/upload", [](Impl& d, const RecordedRequest& r) {
        std::string businessId = queryItem(r.decryptedQuery, "businessId");
        const Part* upload = nullptr;
        for (const auto& p : r.parts)
            if (p.name == "upload") upload = &p;
        if (!upload || upload->content.empty()) return demoRefused("没有上传的文件");
        if (businessId.empty()) return demoRefused("缺少业务编号");
        Impl::Attachment a;
        a.id = pf::format("AT%@", std::to_string(d.nextAttachment++));
        bool voice = upload->fileName.size() >= 4 && upload->fileName.substr(upload->fileName.size() - 4) == ".mp3";
        std::string host = r.header("Host");
        a.fileUrl =
            host.empty() ? "" : "http://" + host + "/peers/photos/attachments/" + a.id + (voice ? ".mp3" : ".png");
        a.businessId = businessId;
        a.contentType = upload->contentType.empty() ? "application/octet-stream" : upload->contentType;
        a.bytes = upload->content;
        d.attachments.push_back(a);
        Value record = Impl::record(a);
        record.setObject(Value(a.fileUrl), "uploadAttachmentUrl");
        return demoOk(Value::array({record}), "上传成功");
    });
    on("GET", "/peers/photos/attachments/{name}", [](Impl& d, const RecordedRequest& r) {
        std::string name = r.param("name");
        std::string id = name.substr(0, name.find('.'));
        const Impl::Attachment* a = d.attachment(id);
        Answer answer = a ? Answer::text(a->bytes) : Answer::text("not found", 404);
        answer.contentType = a ? a->contentType : "text/plain";
        answer.cipher = Answer::Cipher::Never;
        return answer;
    });
    on("POST", rest + "/attachment/deleteFile", [](Impl& d, const RecordedRequest& r) {
        std::string id = queryItem(r.decryptedQuery, "id");
        for (auto it = d.attachments.begin(); it != d.attachments.end(); ++it)
            if (it->id == id) {
                d.attachments.erase(it);
                return demoOk(Value(), "删除成功");
            }
        return demoRefused("附件不存在");
    });
    on("POST", rest + "/order/saveOrder", [](Impl& d, const RecordedRequest& r) {
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        const Value& order = body["advOrder"];
        std::string user = order["userId"].stringValue();
        if (user.empty()) return demoRefused("请先登录");
        if (order["doctorId"].isNilOrNull()) return demoRefused("医生不存在");
        if (order["question"].stringValue().empty()) return demoRefused("请描述您的问题");
        Value stored = Value::dict({{"id", pf::format("AO%@", std::to_string(900000 + d.nextOrder))},
                                    {"order_no", pf::format("NO%@", std::to_string(700000 + d.nextOrder))},
                                    {"status", "未缴费"},
                                    {"doctor_id", order["doctorId"]},
                                    {"service_id", order["serviceId"]},
                                    {"type_code", body["typeCode"]},
                                    {"question", order["question"]},
                                    {"telephone", order["telephone"]},
                                    {"telephone_time", order["telephoneTime"]},
                                    {"patient", body["patient"]},
                                    {"business_id", body["fileId"]}});
        ++d.nextOrder;
        Value& list = d.orders[user];
        if (!list.isArray()) list = Value::array();
        list.addObject(stored);
        return demoOk(Value::dict({{"id", stored["id"]}, {"order_no", stored["order_no"]}}), "下单成功");
    });
    on("GET", rest + "/quickOrder/getQvkDept",
       [](Impl& d, const RecordedRequest&) { return demoOk(d.quickDepartments); });
    on("POST", rest + "/quickOrder/save", [](Impl& d, const RecordedRequest& r) {
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        std::string user = body["userId"].stringValue();
        if (user.empty()) return demoRefused("请先登录");
        if (body["patientId"].stringValue().empty()) return demoRefused("请添加就诊人");
        Value stored = Value::dict({{"id", pf::format("QO%@", std::to_string(500000 + d.nextQuestion++))},
                                    {"status", "待回复"},
                                    {"patient_id", body["patientId"]},
                                    {"question", body["question"]},
                                    {"business_id", body["fileUuid"]},
                                    {"dept", body["dept"]}});
        Value& list = d.quickQuestions[user];
        if (!list.isArray()) list = Value::array();
        list.addObject(stored);
        return demoOk(Value::dict({{"id", stored["id"]}}), "保存成功");
    });
}

}  // namespace peers
