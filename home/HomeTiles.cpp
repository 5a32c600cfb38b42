/*
 * Supplies the built-in tile records and small operations on arrays of them, with stored settings
 * taking precedence over a given default.
 */
#include "home/HomeTiles.h"

#include "platform/foundation/NSUserDefaults.h"

namespace qv::hometiles {

using pf::Value;

// Title and picture name are separate columns because they can differ: "健康资讯" uses the picture
// "健康咨询".
Value defaultTiles() {
    static const char* const rows[][3] = {
        {"快咨询", "快咨询", "智能分诊，10分钟快速解答"},
        {"找医生", "找医生", "找到最适合您的医生"},
        {"挂号", "挂号", "网上挂号，轻松就诊不排队"},
        {"去买药", "去买药", "买药到这里，优惠天天有！"},
        {"自诊", "自诊", "生病不必去医院，自己也能当医生"},
        {"健康资讯", "健康咨询", "最全最新的健康知识，戳这里~"},
        {"健康评估", "健康评估", "精确评估健康指数，风险早知道"},
        {"找药店", "找药店", "周边药店一目了然，导航一键直达"},
        {"找医院", "找医院", "可以从您熟悉的医院找医生"},
        {"查疾病", "查疾病", "症状、检查、预后"},
    };
    Value out = Value::array();
    for (const auto& r : rows) out.addObject(Value::dict({{"title", r[0]}, {"imageName", r[1]}, {"detail", r[2]}}));
    return out;
}

Value bankSamples() {
    static const char* const rows[][2] = {
        {"华夏银行", "HXB"}, {"工商银行", "ICBC"}, {"深圳发展银行", "SDB"}, {"浦东发展银行", "SPDB"}};
    Value out = Value::array();
    for (const auto& r : rows) out.addObject(Value::dict({{"title", r[0]}, {"imageName", r[1]}}));
    return out;
}

// Compares with the equality of Value, not by title alone.
bool contains(const Value& array, const Value& record) {
    for (const auto& v : array.arrayValue())
        if (v == record) return true;
    return false;
}

// Fills a new array in the old order and drops each equal record, duplicates included.
Value removingAll(const Value& array, const Value& record) {
    Value out = Value::array();
    for (const auto& v : array.arrayValue())
        if (!(v == record)) out.addObject(v);
    return out;
}

// A stored empty array counts as stored and is returned as it is; only a missing value or one of
// another type gives the fallback.
Value storedArray(const char* key, const Value& fallback) {
    Value v = pf::NSUserDefaults::standardUserDefaults().objectForKey(key);
    return v.isArray() ? v : fallback;
}

}  // namespace qv::hometiles
