#!/usr/bin/env python3
"""Writes the demo's doctor world, peers/data/doctors/world.json, and the
doctors' photos, peers/data/doctors/photos/*.png: provinces and cities,
departments and sub-departments, the demo hospitals, about sixty doctors
(D001 to D003 as the home tab's recommended doctors have them) with their
services, clinic times, ratings, articles and recent consultations, and who
follows whom at the start.

    resources/tools/make_doctor_world.py
"""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_frame_images import coverage, person, write_png  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "peers", "data", "doctors")

PROVINCES = [
    ("33", "浙江省", [("3301", "青禾市"), ("3302", "杭州市")]),
    ("32", "江苏省", [("3201", "南京市"), ("3202", "苏州市")]),
    ("44", "广东省", [("4401", "广州市"), ("4402", "深圳市")]),
    ("51", "四川省", [("5101", "成都市")]),
]
# id, name, grade code ("1" 三级甲等, "2" 二级甲等, "3" other), city id
HOSPITALS = [
    ("H001", "青禾市第一人民医院", "1", "3301"),
    ("H002", "青禾市妇幼保健院", "1", "3301"),
    ("H003", "青禾市中医院", "3", "3301"),
    ("H004", "杭州市滨江医院", "2", "3302"),
    ("H005", "南京市江北人民医院", "1", "3201"),
    ("H006", "苏州市姑苏医院", "2", "3202"),
    ("H007", "广州市天河医院", "1", "4401"),
    ("H008", "深圳市海湾医院", "2", "4402"),
    ("H009", "成都市锦江医院", "1", "5101"),
]
# hospital id: address, telephone, description
HOSPITAL_INFO = {
    "H001": ("青禾市人民路1号", "0571-80000001", "综合性三级甲等医院，心内科为市重点学科。"),
    "H002": ("青禾市健康路18号", "0571-80000002", "专注妇女儿童健康的专科医院。"),
    "H003": ("青禾市杏林街6号", "0571-80000003", "以中医骨伤科见长的中医医院。"),
    "H004": ("杭州市滨江区江南大道88号", "0571-80000004", "滨江区的综合性二级甲等医院。"),
    "H005": ("南京市江北新区浦滨路9号", "025-80000005", "江北地区的综合性三级甲等医院。"),
    "H006": ("苏州市姑苏区人民路66号", "0512-80000006", "姑苏区的综合性二级甲等医院。"),
    "H007": ("广州市天河区天河路100号", "020-80000007", "天河区的综合性三级甲等医院。"),
    "H008": ("深圳市南山区海湾路12号", "0755-80000008", "南山区的综合性二级甲等医院。"),
    "H009": ("成都市锦江区东大街30号", "028-80000009", "锦江区的综合性三级甲等医院。"),
}
# department id, name, [(sub id, name, specialities)]
DEPARTMENTS = [
    ("1", "内科", [("101", "心内科", "高血压、冠心病、心律失常"), ("102", "呼吸内科", "哮喘、慢性咳嗽、肺炎"),
                   ("103", "消化内科", "胃炎、胃溃疡、肠易激综合征")]),
    ("2", "外科", [("201", "普外科", "疝气、胆囊结石、阑尾炎"), ("202", "神经外科", "脑外伤、颅内肿瘤")]),
    ("3", "儿科", [("301", "儿科", "小儿发热、哮喘、腹泻"), ("302", "新生儿科", "新生儿黄疸、早产儿护理")]),
    ("4", "妇产科", [("401", "妇科", "月经不调、子宫肌瘤"), ("402", "产科", "孕期保健、高危妊娠")]),
    ("5", "骨科", [("501", "骨科", "颈椎病、腰椎间盘突出"), ("502", "关节外科", "膝关节炎、运动损伤")]),
]
TITLES = [("231", "主任医师"), ("232", "副主任医师"), ("233", "主治医师")]
SURNAMES = "赵钱孙周吴郑冯陈褚卫蒋沈韩杨朱秦尤许何吕施孔曹严华金魏陶姜"
GIVEN = ["文静", "志强", "海燕", "建华", "丽娟", "国庆", "晓明", "春梅", "伟东", "秀兰", "子涵", "立新"]
PLACES = ["门诊楼二层", "门诊楼三层", "专家门诊区", "名医馆", "特需门诊部"]
QUESTIONS = ["孩子发烧三天，反复不退，需要去医院吗？", "最近总是头晕，血压偏高，要吃药吗？",
             "体检发现甲状腺结节，需要复查吗？", "腰疼半个月了，久坐以后更明显。", "咳嗽两周，夜里更厉害。",
             "吃完饭胃胀，偶尔反酸，怎么调理？", "膝盖上下楼梯时疼，是关节炎吗？"]
RATINGS = ["医生非常耐心，讲解很清楚。", "回复及时，建议很实用。", "态度很好，谢谢医生！", "看得很仔细，放心多了。"]
ARTICLE_TOPICS = ["日常饮食", "运动建议", "用药须知", "复查提醒", "家庭护理", "季节预防", "常见误区"]
# Clinic times across a year end, of several kinds ("7" is none of the named).
# The day the world's dates are written as of: the demo moves them to follow
# today, so the clinic times are the days after it.
WRITTEN_ON = "2016-12-27"
SCHEDULE = [("2016-12-28", "12月28日", "上午", "0"), ("2016-12-30", "12月30日", "下午", "1"),
            ("2017-01-02", "01月02日", "上午", "2"), ("2017-01-04", "01月04日", "全天", "3"),
            ("2017-01-05", "01月05日", "下午", "5"), ("2017-01-08", "01月08日", "夜间", "7")]
PHOTO_COLOURS = [(77, 187, 254), (98, 188, 121), (234, 111, 54), (247, 108, 108), (140, 120, 220), (60, 170, 170)]

# The home tab's recommended doctors, as world.json lists them.
FIXED = [
    dict(doctor_id="D001", name="李明华", title="231", hos="H001", sub="101", good_disease="高血压、冠心病",
         star_num="5"),
    dict(doctor_id="D002", name="张晓燕", title="232", hos="H002", sub="301", good_disease="小儿发热、哮喘",
         star_num="4"),
    dict(doctor_id="D003", name="王建国", title="233", hos="H003", sub="501", good_disease="颈椎病、腰椎间盘突出",
         star_num="4"),
]
FIXED_COST = {"D001": 30, "D002": 20, "D003": 15}


def subs():
    for dep_id, dep_name, items in DEPARTMENTS:
        for sub_id, sub_name, special in items:
            yield dep_id, sub_id, sub_name, special


def main():
    rnd = random.Random(14)
    sub_list = list(subs())
    hospitals = {h[0]: h for h in HOSPITALS}
    city_province = {c[0]: p[0] for p in PROVINCES for c in p[2]}
    city_name = {c[0]: c[1] for p in PROVINCES for c in p[2]}
    province_name = {p[0]: p[1] for p in PROVINCES}

    plans = list(FIXED)
    used = {p["name"] for p in plans}
    n = 4
    while len(plans) < 60:
        name = rnd.choice(SURNAMES) + rnd.choice(GIVEN)
        if name in used:
            continue
        used.add(name)
        dep = sub_list[(n * 7) % len(sub_list)]
        plans.append(dict(doctor_id="D%03d" % n, name=name, title=TITLES[n % 3][0], hos=HOSPITALS[n % len(HOSPITALS)][0],
                          sub=dep[1], good_disease="" if n % 11 == 0 else dep[3], star_num=str(n % 6)))
        n += 1
    # 严志强 sees the hospital's digestive patients (peers/data/hospital/).
    for p in plans:
        if p["doctor_id"] == "D009":
            p.update(sub="103", good_disease="胃炎、胃溃疡、消化不良")

    doctors, details = [], {}
    for i, p in enumerate(plans):
        h = hospitals[p["hos"]]
        dep_id, sub_id, sub_name, _ = next(s for s in sub_list if s[1] == p["sub"])
        title_name = dict(TITLES)[p["title"]]
        did = p["doctor_id"]
        # Services: every doctor offers picture and text but every seventh;
        # phone, video and appointments by turns.
        tuwen_cost = FIXED_COST.get(did, 10 + (i % 5) * 10)
        has_tuwen = i % 7 != 6 or did in FIXED_COST
        has_phone = i % 2 == 0 or did == "D001"
        has_video = i % 3 == 0 or did == "D001"
        has_app = i % 4 != 3
        tuwen = {"id": "S%s1" % did, "service_cost": str(tuwen_cost), "service_limit_value": "3", "isSale": "0",
                 "shareAmount": "0"} if has_tuwen else {}
        phonezx = [{"id": "S%s2%d" % (did, k), "service_cost": str(tuwen_cost + 20 * (k + 1)),
                    "service_limit_value": str(10 * (k + 1)), "service_desc": "%d分钟电话咨询" % (10 * (k + 1)),
                    "isSale": "0", "shareAmount": "0"} for k in range(2)] if has_phone else []
        videozx = [{"id": "S%s3%d" % (did, k), "service_cost": str(tuwen_cost + 50 * (k + 1)),
                    "service_limit_value": str(15 * (k + 1)), "service_desc": "%d分钟视频咨询" % (15 * (k + 1)),
                    "isSale": "1" if did == "D001" and k == 0 else "0",
                    "shareAmount": str(tuwen_cost + 30) if did == "D001" and k == 0 else "0"} for k in range(2)] \
            if has_video else []
        # The free clinic: D001 has places today, D002 none left.
        yizhen = {}
        if did == "D001":
            yizhen = {"id": "Y001", "isopenclinic": "1", "waiting_num": 3, "service_cost": "0",
                      "service_limit_value": "1", "isSale": "0", "shareAmount": "0"}
        elif did == "D002":
            yizhen = {"id": "Y002", "isopenclinic": "1", "waiting_num": 0, "service_cost": "0",
                      "service_limit_value": "1", "isSale": "0", "shareAmount": "0"}
        yuyue = []
        if has_app:
            for k, (date, shown, time, kind) in enumerate(SCHEDULE[:3 + i % 4]):
                yuyue.append({"schedule_date": date, "show_date": shown, "schedule_time": time, "schedule_type": kind,
                              "schedule_place": PLACES[(i + k) % len(PLACES)], "sid": "T%s%02d" % (did, k + 1)})
        costs = [tuwen_cost] if has_tuwen else []
        costs += [int(o["service_cost"]) for o in phonezx + videozx]
        mincost = str(min(costs)) if costs else "0"
        photo = "%s.png" % did
        row = {"doctor_id": did, "name": p["name"], "title_name": title_name, "desc_sub": sub_name, "hos_name": h[1],
               "good_disease": p["good_disease"], "mincost": mincost, "star_num": p["star_num"], "photo": photo,
               "photoFlag": 1 if has_tuwen else 0, "phoneFlag": 1 if has_phone else 0,
               "videoFlag": 1 if has_video else 0, "appFlag": 1 if has_app else 0,
               "titleId": p["title"], "grade": h[2], "hosId": h[0], "departId": dep_id, "departSubId": sub_id,
               "realDepartId": "%s-%s" % (h[0], sub_id), "cityId": h[3], "cityName": city_name[h[3]],
               "provinceId": city_province[h[3]], "provinceName": province_name[city_province[h[3]]],
               "diseaseIds": ["%s%02d" % (sub_id, k) for k in range(1, 3)]}
        doctors.append(row)
        n_articles = 13 if did == "D001" else (0 if did == "D003" else 3 + i % 4)
        articles = [{"id": str(1000 + (i + 1) * 20 + k + 1), "doctor_id": did,
                     "title": "%s的%s" % (sub_name, ARTICLE_TOPICS[(i + k) % len(ARTICLE_TOPICS)]),
                     "content": "%s医生谈%s患者的%s。" % (p["name"], sub_name, ARTICLE_TOPICS[(i + k) % len(ARTICLE_TOPICS)]),
                     "add_date": "2016-%02d-%02d" % (1 + k % 12, 1 + (i + k) % 28)} for k in range(n_articles)]
        asks = [{"order_no": "Q2016%s%02d" % (did[1:], k + 1), "question": QUESTIONS[(i + k) % len(QUESTIONS)],
                 "add_date": "2016-11-%02d 10:%02d:00" % (1 + k, 5 * k)} for k in range(2 + i % 6)]
        ratings = [{"username": "用户%03d" % ((i * 7 + k) % 1000), "evaluate_result": RATINGS[(i + k) % len(RATINGS)],
                    "add_date": "2016-10-%02d" % (1 + k)} for k in range(i % 5)]
        details[did] = {"simple_desc": "%s，%s%s，从事%s临床工作多年。" % (p["name"], h[1], title_name, sub_name),
                        "tuwen": tuwen, "yizhen": yizhen, "phonezx": phonezx, "videozx": videozx, "yuyue": yuyue,
                        "articles": articles, "consultations": asks, "ratings": ratings}

    world = {
        "writtenOn": WRITTEN_ON,
        "provinces": [{"id": p[0], "provinceDesc": p[1]} for p in PROVINCES],
        "cities": {p[0]: [{"id": c[0], "cityDesc": c[1]} for c in p[2]] for p in PROVINCES},
        "departments": [{"id": d[0], "desc": d[1]} for d in DEPARTMENTS],
        "subDepartments": {d[0]: [{"id": s[0], "desc": s[1]} for s in d[2]] for d in DEPARTMENTS},
        "hospitals": [{"id": h[0], "hosName": h[1], "grade": h[2], "cityId": h[3], "hosAddress": HOSPITAL_INFO[h[0]][0],
                       "hosTelephone": HOSPITAL_INFO[h[0]][1], "simpleDesc": HOSPITAL_INFO[h[0]][2]} for h in HOSPITALS],
        "doctors": doctors,
        "details": details,
        "follows": {"10001": ["D001", "D005"]},
    }
    os.makedirs(os.path.join(OUT, "photos"), exist_ok=True)
    with open(os.path.join(OUT, "world.json"), "w", encoding="utf-8") as f:
        json.dump(world, f, ensure_ascii=False, indent=1)
        f.write("\n")
    for i, d in enumerate(doctors):
        colour = PHOTO_COLOURS[i % len(PHOTO_COLOURS)]

        def pixel(x, y, colour=colour):
            k = coverage(lambda px, py: person(px / 2.4, py / 2.4 - 2), x, y)
            return (*[round(c * (1 - k) + 255 * k) for c in colour], 255)
        write_png(os.path.join(OUT, "photos", d["photo"]), 60, 60, pixel)


if __name__ == "__main__":
    main()
