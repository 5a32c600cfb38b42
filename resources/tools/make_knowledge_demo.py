#!/usr/bin/env python3
"""Writes peers/data/knowledge/science.json, the product server's demo of
self-diagnosis: each body part's symptoms with the terms and ids of the
resource symptom database (resources/tools/symptom_db.sql), the possible
diseases of the main symptoms, and each disease's detail with its four texts.
It also holds the health assessments: three conditions of 3 to 5 questions,
each option with its id and points, and the advice by score. Disease names
are the specialities of the demo world's doctors, so that the
doctor search by name finds them. The texts carry line breaks as the server
sends them, the four characters backslash, r, backslash, n.

    resources/tools/make_knowledge_demo.py [output file]
"""
import json
import os
import sqlite3
import sys

BR = "\\r\\n"

# id: (name, short description, description, symptoms, checkups, cure, prevention)
DISEASES = {
    "2001": ("冠心病", "冠状动脉粥样硬化使心肌缺血缺氧引起的心脏病。",
             "冠心病是冠状动脉发生粥样硬化，管腔狭窄或闭塞，导致心肌缺血缺氧或坏死的心脏病。",
             "胸骨后压榨样疼痛，可放射至左肩、左臂。" + BR + "活动或情绪激动时加重，休息后缓解。",
             "心电图、运动负荷试验、冠状动脉造影。", "药物治疗为主，必要时介入或搭桥手术。",
             "戒烟限酒，控制血压、血脂和血糖，规律运动。"),
    "2002": ("心绞痛", "心肌暂时缺血缺氧引起的发作性胸痛。",
             "心绞痛是冠状动脉供血不足，心肌急剧的、暂时的缺血与缺氧所引起的临床综合征。",
             "发作性胸痛或胸部不适，持续数分钟。", "心电图、动态心电图。", "硝酸甘油等药物缓解发作。",
             "避免劳累和饱餐，保持情绪稳定。"),
    "2003": ("肋间神经痛", "沿肋间神经分布的疼痛。", "肋间神经痛是一根或几根肋间神经支配区的经常性疼痛。",
             "沿肋间走行的刺痛或灼痛，咳嗽时加重。", "胸部影像检查，排除心肺疾病。", "止痛、营养神经治疗。",
             "注意保暖，避免受凉和过度劳累。"),
    "2004": ("肺炎", "肺部的感染性炎症。", "肺炎是终末气道、肺泡和肺间质的炎症，多由细菌或病毒感染引起。",
             "发热、咳嗽、咳痰，" + BR + "重者呼吸困难、胸痛。", "血常规、胸部X线或CT。", "抗感染治疗，对症支持。",
             "接种疫苗，增强体质，避免受凉。"),
    "2005": ("哮喘", "气道慢性炎症引起的反复喘息。", "哮喘是多种细胞参与的气道慢性炎症性疾病。",
             "反复发作的喘息、气急、胸闷或咳嗽。", "肺功能检查、支气管激发试验。", "吸入药物控制炎症、缓解发作。",
             "避开过敏原，规律用药。"),
    "2006": ("高血压", "以体循环动脉压增高为主要表现的疾病。", "高血压是以动脉血压持续升高为特征的慢性疾病。",
             "头痛、头晕，部分患者无明显症状。", "多次测量血压、动态血压监测。", "改善生活方式，长期规律服药。",
             "低盐饮食，控制体重，规律运动。"),
    "2007": ("颈椎病", "颈椎退行性改变压迫神经、血管引起的疾病。", "颈椎病是颈椎间盘退变及其继发改变刺激或压迫邻近组织引起的病症。",
             "颈肩疼痛、僵硬，" + BR + "上肢麻木无力。", "颈椎X线、CT或磁共振。", "理疗、牵引，严重者手术。",
             "避免长时间低头，适当锻炼颈部肌肉。"),
    "2008": ("腰椎间盘突出", "腰椎间盘髓核突出压迫神经根。", "腰椎间盘突出是腰椎间盘退变后纤维环破裂、髓核突出刺激或压迫神经根所致。",
             "腰痛，伴下肢放射痛、麻木。", "腰椎CT或磁共振。", "卧床休息、理疗，必要时手术。", "避免久坐和弯腰负重。"),
    "2009": ("胃炎", "胃黏膜的炎症。", "胃炎是各种原因引起的胃黏膜炎症。", "上腹痛、腹胀、恶心。", "胃镜检查、幽门螺杆菌检测。",
             "抑酸、保护胃黏膜，根除幽门螺杆菌。", "饮食规律，少食刺激性食物。"),
    "2010": ("胃溃疡", "胃黏膜被胃酸消化形成的溃疡。", "胃溃疡是发生在胃的慢性溃疡。", "餐后上腹痛，反酸、嗳气。",
             "胃镜检查。", "抑酸治疗，根除幽门螺杆菌。", "戒烟限酒，少用刺激胃的药物。"),
    "2011": ("阑尾炎", "阑尾的炎症。", "阑尾炎是阑尾的急性或慢性炎症。", "转移性右下腹痛，伴发热、恶心。", "血常规、腹部超声。",
             "多需手术切除阑尾。", "饮食规律，避免饭后剧烈运动。"),
    "2012": ("月经不调", "月经周期或经量的异常。", "月经不调是妇科常见病，表现为月经周期或出血量的异常。",
             "周期紊乱、经量异常，可伴痛经。", "妇科超声、性激素检查。", "调整内分泌，对因治疗。", "规律作息，保持心情舒畅。"),
    "2013": ("膝关节炎", "膝关节软骨退变引起的关节病。", "膝关节炎是以膝关节软骨退变为主的慢性关节疾病。",
             "膝关节疼痛、肿胀，活动时弹响。", "膝关节X线或磁共振。", "减轻负重，理疗，必要时手术。", "控制体重，避免长时间爬楼。"),
    "2014": ("小儿发热", "儿童体温超过正常范围。", "小儿发热是儿科最常见的症状，多由感染引起。", "体温升高，可伴乏力、食欲下降。",
             "血常规等检查明确病因。", "物理降温，必要时退热药。", "注意卫生，按时接种疫苗。"),
}

# symptom id: the ids of its possible diseases, in the order shown.
POSSIBLE = {
    "101": ["2006"], "102": ["2006"], "121": ["2007"], "123": ["2007"], "161": ["2001", "2002", "2003", "2004"],
    "162": ["2001", "2002", "2005"], "163": ["2001"], "164": ["2004", "2005"], "171": ["2009", "2010", "2011"],
    "172": ["2009"], "173": ["2009", "2010"], "175": ["2012"], "181": ["2008"], "182": ["2008"],
    "201": ["2007"], "211": ["2007"], "221": ["2007"], "233": ["2012"], "252": ["2008"],
    "261": ["2013"], "262": ["2013"], "263": ["2013"], "311": ["2004", "2011", "2014"],
}

# Health assessments: id, name, how many took it, questions (text, options of
# (id, title, points)), advice by score (lowest score of the band, text).
ASSESSMENTS = [
    ("1", "高血压风险评估", "1268", [
        ("您的年龄是？", [("11", "40岁以下", 0), ("12", "40到60岁", 2), ("13", "60岁以上", 4)]),
        ("您平时的饮食口味？", [("21", "清淡", 0), ("22", "偏咸", 3)]),
        ("您的直系亲属中有高血压患者吗？", [("31", "没有", 0), ("32", "不清楚", 2), ("33", "有", 5)]),
    ], [(0, "低风险：保持健康的生活方式。"), (5, "中风险：注意控制饮食，定期测量血压。"),
        (9, "高风险：建议尽快到心内科就诊。")]),
    ("2", "颈椎健康评估", "856", [
        ("您每天低头看手机或电脑的时间？", [("201", "2小时以内", 0), ("202", "2到6小时", 2), ("203", "6小时以上", 4)]),
        ("您是否经常感到颈肩酸痛？", [("211", "从不", 0), ("212", "偶尔", 1), ("213", "经常", 3)]),
        ("您是否出现过手臂麻木？", [("221", "没有", 0), ("222", "有", 3)]),
        ("您平时的枕头高度？", [("231", "适中", 0), ("232", "过高或过低", 1)]),
    ], [(0, "低风险：继续保持良好的姿势。"), (5, "中风险：注意休息，适当锻炼颈部肌肉。"),
        (8, "高风险：建议到骨科检查颈椎。")]),
    ("3", "糖尿病风险评估", "2093", [
        ("您的体重情况？", [("301", "正常", 0), ("302", "超重", 2), ("303", "肥胖", 4)]),
        ("您每周运动的次数？", [("311", "3次以上", 0), ("312", "1到2次", 1), ("313", "几乎不运动", 3)]),
        ("您是否经常口渴、多尿？", [("321", "否", 0), ("322", "是", 3)]),
        ("您的直系亲属中有糖尿病患者吗？", [("331", "没有", 0), ("332", "有", 3)]),
        ("您最近是否体重明显下降？", [("341", "否", 0), ("342", "是", 2)]),
    ], [(0, "低风险：保持均衡饮食和规律运动。"), (6, "中风险：建议定期检测血糖。"),
        (10, "高风险：建议尽快到内分泌科就诊。")]),
]


def assessments():
    out = []
    for id_, name, nums, questions, advice in ASSESSMENTS:
        items = [{"seq": str(n), "itemName": text,
                  "lstItemDetail": [{"id": oid, "detailName": title, "detailScore": str(points)}
                                    for oid, title, points in options]}
                 for n, (text, options) in enumerate(questions, start=1)]
        out.append({"id": id_, "name": name, "nums": nums, "upload_attachment_url": "", "items": items,
                    "advice": [{"from": low, "text": text} for low, text in advice]})
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "peers", "data", "knowledge",
                                                              "science.json")
    db = sqlite3.connect(":memory:")
    with open(os.path.join(here, "symptom_db.sql"), encoding="utf-8") as f:
        db.executescript(f.read())
    symptoms = {}
    for bid, sid, name, sex in db.execute(
            "select b.bid, t.sid, t.name, t.sex from symptom_bodies b join symptom_term t on t.sid = b.sid "
            "where t.name is not null order by b.bid, t.name_order"):
        symptoms.setdefault(str(bid), []).append({"id": str(sid), "name": name, "sex": str(sex)})
    diseases = {}
    for id_, (name, desc, description, symptom_text, checkups, cure, prevention) in DISEASES.items():
        diseases[id_] = {"id": id_, "name": name, "desc": desc, "description": description,
                         "symptoms": symptom_text, "checkups": checkups, "cure": cure, "prevention": prevention}
    names = {str(sid): name for sid, name in db.execute("select sid, name from symptom_term")}
    possible = {sid: {"id": sid, "name": names[sid], "possible_diseases": [
        {k: diseases[d][k] for k in ("id", "name", "desc")} for d in ids]} for sid, ids in POSSIBLE.items()}
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"symptoms": symptoms, "symptom": possible, "diseases": diseases, "assessments": assessments()}, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
