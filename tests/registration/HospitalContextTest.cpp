// The hospital context written whole: a process killed while a hospital is
// chosen, a lookup succeeds or a card becomes current leaves the chosen
// hospital with its own address and card and the lookup's one person.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "registration/HospitalContext.h"
#include "tests/support/TestSupport.h"

namespace {

using pf::Value;
using qv::HospitalContext;

class HospitalContextTest : public qvtest::AppTest {};

// Two parts. First the writers run in a cycle while the process is killed, and the state found on
// the disk is checked by the helper. Then two writers run undisturbed, and each value they leave
// is compared.
TEST_F(HospitalContextTest, AKillAtAnyMomentLeavesOneHospitalWithItsOwnCardAndOnePerson) {
    // The number runs through every field: hospital(2) has id 1002, an address ending in /h1002/
    // and a note of 1500 times 'c'. A record mixed from two hospitals would therefore show.
    auto hospital = [](int n) {
        std::string id = std::to_string(1000 + n);
        return Value::dict({{"hospitalId", Value(id)},
                            {"hospitalName", Value("医院" + id)},
                            {"internet", Value("http://127.0.0.1:8702/h" + id + "/")},
                            {"note", Value(std::string(1500, char('a' + n)))}});
    };
    // Uses the same numbering, so card(2) belongs to hospital(2).
    auto card = [](int n, const char* name) {
        return Value::dict({{"hospitalId", Value(std::to_string(1000 + n))},
                            {"patientId", Value("P" + std::to_string(n))},
                            {"patientName", name}});
    };
    // The order matters: each setPatient uses the card of the hospital that the step before it
    // chose. The second lookup changes phone, id and name together, so a mixture of two persons
    // would be visible.
    const std::vector<std::function<void()>> cycle = {
        [&] { HospitalContext::chooseHospital(hospital(1)); },
        [&] { HospitalContext::setPatient(card(1, "张三")); },
        [&] { HospitalContext::lookupSucceeded(hospital(2), "13800138000", "110101199001011234", "张三"); },
        [&] { HospitalContext::setPatient(card(2, "张三")); },
        [&] { HospitalContext::lookupSucceeded(hospital(3), "13900139000", "110101198502021111", "李四"); },
        [&] { HospitalContext::chooseHospital(hospital(2)); },
    };
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    // Reloads first, so that the result is what the disk holds and not what this process still has
    // in memory. Values are turned to JSON text to be comparable.
    auto found = [&] {
        defaults.reload();
        qvtest::DiskState keys;
        for (const auto& [k, v] : defaults.dictionaryRepresentation()) keys[k] = pf::toJSONString(v);
        return keys;
    };
    auto outcomes = qvtest::killAcrossCycle(cycle, found);
    int total = 0;
    for (const auto& [step, times] : outcomes) total += times;
    EXPECT_EQ(total, 100);

    // What each writer leaves, read back from the disk.
    HospitalContext::setPatient(card(1, "张三"));
    // Hospital 3 is chosen while card 1 is current; the old card must go with the old hospital.
    HospitalContext::chooseHospital(hospital(3));
    defaults.reload();
    EXPECT_EQ(HospitalContext::hostipal(), hospital(3));
    EXPECT_EQ(HospitalContext::worldWebURL(), hospital(3)["internet"]);
    EXPECT_FALSE(HospitalContext::hasPatient());
    // A hospital without an address must clear the address of hospital 3. Leaving it would send
    // requests for hospital 4 to the wrong place.
    Value noAddress = hospital(4);
    noAddress.removeObjectForKey("internet");
    HospitalContext::lookupSucceeded(noAddress, "13800138000", "110101199001011234", "张三");
    defaults.reload();
    EXPECT_EQ(HospitalContext::hostipal(), noAddress);
    EXPECT_TRUE(HospitalContext::worldWebURL().isNil());
    EXPECT_EQ(HospitalContext::bandPhone(), "13800138000");
    EXPECT_EQ(HospitalContext::bandId(), "110101199001011234");
    EXPECT_EQ(HospitalContext::bandName(), "张三");
}

}  // namespace
