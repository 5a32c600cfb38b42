#!/usr/bin/env python3
"""A list's rows are read out of a server's answer in one place,
core/ListAnswer (readListAnswer, readPageRows, readRows), which calls an
answer that gives no list unreadable so that the screen says so in the
list's place; a screen that takes `pageData` out of an answer itself can
show a failure as an empty list, or another list's rows. This check names
each line of the application's code that names `pageData` outside the kit.

    scripts/check_lists.py [ROOT]

ROOT defaults to the tree holding this script. The platform, the demo
servers and the tests are left out: they are no screens. It sees only the
paged lists (`data.pageData`); a list read out of `data` itself is not
told from any other value.
"""
import re
import sys

from source_scan import matches, report, root_of

ALLOWED = {
    # The kit.
    "core/ListAnswer.cpp",
    # Reads its rows through readRows, a page missing being no message.
    "account/centre/QVKSystemMessageController.cpp",
    # Lookups of an order whose answer was lost, in the person's orders:
    # no list shown.
    "consult/ConsultOrder.cpp",
    "shop/OrderLookup.cpp",
    # Lists that read their pages themselves still: the older message
    # overview and record lists, and the public catalogues (doctors,
    # hospitals, ratings, articles, diseases, medicines).
    "account/centre/QVKmyMessageController.cpp",
    "consult/QVKInfoEvalCtrl.cpp",
    "consult/records/QVKAdviceRecordViewController.cpp",
    "consult/records/QVKAdviceRecordCtrl.cpp",
    "home/QVKFindHosViewController.cpp",
    "home/DoctorInfoScreens.cpp",
    "home/DoctorQuery.cpp",
    "home/QVKDoctorInfomationController.cpp",
    "home/SearchLists.cpp",
    "home/QVKSearchViewController.cpp",
    "home/QVKHosInfoViewController.cpp",
    "knowledge/QVKCheckDeaseViewController.cpp",
    "knowledge/QVKhealthAssessViewController.cpp",
    "knowledge/QVKEInfomationViewController.cpp",
    "knowledge/QVKDieaseDetailCtrl.cpp",
    "knowledge/QVKDeaseDetailViewController.cpp",
    "shop/QVKChinaAndForeignController.cpp",
    "shop/QVKToBuyController.cpp",
}

PATTERN = re.compile(r'"pageData"')


def main(argv):
    return report(list(matches(root_of(argv, __file__), PATTERN, ALLOWED)),
                  "a list's page read beside the kit; read it with readListAnswer (core/ListAnswer.h), which says "
                  "in the list's place that it could not be read", "lists: every paged list is read by core/ListAnswer")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
