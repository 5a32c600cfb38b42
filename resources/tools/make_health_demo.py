#!/usr/bin/env python3
"""Writes peers/data/knowledge/health.json, the product server's demo of the
disease lookup and the health news: the categories are the departments of
the demo world (peers/data/doctors/world.json), their diseases the
specialities of each sub-department's doctors with the ids the doctor world
files its doctors under (sub-department id and 01, 02), each disease's
content sections as plain text (and so the diseases the home search offers,
peers/data/home/catalogue.json); and the news types with their articles
("1" holds 31, so that its list has three pages of 15), each with its
picture (drawn by make_knowledge_images.py). Texts of the diseases come from
make_knowledge_demo.py.

    resources/tools/make_health_demo.py [output file]
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_knowledge_demo import BR, DISEASES  # noqa: E402

TYPES = [("1", "养生"), ("2", "饮食"), ("3", "运动")]

ARTICLES = [
    ("A001", "2", "高血压患者的日常饮食", "2015-03-02 09:30:00", "<p>少盐、少油，多吃新鲜蔬菜和水果。</p>"),
    ("A002", "1", "儿童发热的家庭护理", "2015-03-05 14:00:00", "<p>体温超过38.5℃时，应在医生指导下用药。</p>"),
    ("A003", "2", "高血压用药的五个误区", "2015-03-09 10:00:00",
     "<p>血压正常后也不要自行停药，换药前请先咨询医生。</p>"),
]
SEASONS = ["春季", "夏季", "秋季", "冬季"]
TOPICS = ["作息", "睡眠", "饮水", "情绪", "晒太阳", "泡脚", "午休", "散步"]


def html(text):
    return "<p>" + text.replace(BR, "<br>") + "</p>"


def plain(text):
    return text.replace(BR, "\n")


def sections(name, start):
    found = [d for d in DISEASES.values() if d[0] == name]
    if not found:
        sys.exit("no texts for the disease " + name)
    description, symptoms, checkups, cure, prevention = found[0][2:7]
    parts = [("概述", description), ("症状", symptoms), ("检查", checkups), ("治疗", cure), ("预防", prevention)]
    return [{"id": start + i, "scienceTheme": theme, "scienceContent": plain(text)}
            for i, (theme, text) in enumerate(parts)]


# The picture of an article: its topic's.
def picture(title):
    for word, name in [("饮食", "diet"), ("发热", "fever"), ("用药", "medicine"), ("作息", "rest"),
                       ("睡眠", "sleep"), ("饮水", "water"), ("情绪", "mood"), ("晒太阳", "sun"),
                       ("泡脚", "footbath"), ("午休", "nap"), ("散步", "walk")]:
        if word in title:
            return "article_%s.png" % name
    sys.exit("no picture for the article " + title)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = os.path.join(here, "..", "..", "peers", "data")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(data, "knowledge", "health.json")
    with open(os.path.join(data, "doctors", "world.json"), encoding="utf-8") as f:
        world = json.load(f)
    categories, diseases, details = [], {}, {}
    for department in world["departments"]:
        categories.append({"id": department["id"], "description": department["desc"]})
        found = []
        for sub in world["subDepartments"][department["id"]]:
            doctor = next(d for d in world["doctors"] if sub["id"] + "01" in d.get("diseaseIds", []))
            for k, name in enumerate(doctor["good_disease"].split("、")[:2], start=1):
                disease_id = "%s%02d" % (sub["id"], k)
                found.append({"diseaseId": disease_id, "name": name})
                details[disease_id] = {"diseaseId": disease_id, "name": name,
                                       "diseaseContent": sections(name, int(disease_id) * 10)}
        diseases[department["id"]] = found
    with open(os.path.join(data, "home", "catalogue.json"), encoding="utf-8") as f:
        for disease in json.load(f)["diseases"]:
            if disease["diseaseId"] not in details:
                details[disease["diseaseId"]] = {"diseaseId": disease["diseaseId"], "name": disease["name"],
                                                 "diseaseContent": sections(disease["name"],
                                                                            int(disease["diseaseId"]) * 10)}
    articles = [{"id": a, "type_id": t, "article_title": title, "create_time": time, "browsez_num": 100 + n,
                 "upload_attachment_url": picture(title), "article_content": content, "hot": True}
                for n, (a, t, title, time, content) in enumerate(ARTICLES)]
    for n in range(4, 4 + 30):  # with A002, 31 in type "1"
        season, topic = SEASONS[n % 4], TOPICS[n % len(TOPICS)]
        articles.append({"id": "A%03d" % n, "type_id": "1", "article_title": "%s养生：说说%s" % (season, topic),
                         "create_time": "2015-04-%02d 08:00:00" % (n % 28 + 1), "browsez_num": n * 7,
                         "upload_attachment_url": picture("%s养生：说说%s" % (season, topic)),
                         "article_content": html("%s注意%s，身体更健康。" % (season, topic)), "hot": False})
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"writtenOn": "2015-05-01", "categories": categories, "diseases": diseases, "details": details,
                   "types": [{"type_id": t, "type_name": n} for t, n in TYPES], "articles": articles},
                  f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
