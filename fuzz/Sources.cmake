# What the fuzz targets link of the libraries: in the fuzzing configuration
# each library builds only these of its sources (the parsers under test and
# what they call, as the linker pulls them), not the whole tree a second
# time. A fuzz target that no longer links names the symbol it misses: add
# the source that defines it ("folder/" names all of a folder's sources).
set(QV_FUZZ_SOURCES
  # fuzz_json, and what every parser uses
  platform/foundation/Crypto.cpp platform/foundation/JSON.cpp platform/foundation/Text.cpp
  platform/foundation/Value.cpp
  # fuzz_mp3_stream
  platform/media/MP3Stream.cpp
  # fuzz_rich_text
  platform/foundation/Clock.cpp platform/foundation/Files.cpp platform/foundation/Log.cpp
  platform/foundation/NSNotificationCenter.cpp platform/foundation/NSObject.cpp platform/foundation/RunLoop.cpp
  platform/foundation/Settings.cpp platform/foundation/SharedState.cpp
  platform/ui/CALayer.cpp platform/ui/CGContext.cpp platform/ui/CGPath.cpp platform/ui/kit/EmptyDataSet.cpp
  platform/ui/Geometry.cpp platform/ui/kit/KeyboardManager.cpp platform/ui/NSAttributedString.cpp
  platform/ui/NSValue.cpp platform/ui/kit/RichTextLabel.cpp platform/ui/TabBarControllerBase.cpp
  platform/ui/TargetAction.cpp platform/ui/TextAttributes.cpp platform/ui/TextMetrics.cpp platform/ui/Typeface.cpp
  platform/ui/UIBarButtonItem.cpp platform/ui/UIButton.cpp platform/ui/UIColor.cpp platform/ui/UIControl.cpp
  platform/ui/UIFont.cpp platform/ui/UIGestureRecognizer.cpp platform/ui/UIImage.cpp platform/ui/UIImageView.cpp
  platform/ui/UIKeyboard.cpp platform/ui/UILabel.cpp platform/ui/UINavigationBar.cpp
  platform/ui/UINavigationController.cpp platform/ui/UINavigationItem.cpp platform/ui/UIResponder.cpp
  platform/ui/UIScreen.cpp platform/ui/UIScrollView.cpp platform/ui/UITabBar.cpp platform/ui/UITabBarItem.cpp
  platform/ui/UITextField.cpp platform/ui/UITextInput.cpp platform/ui/UITextView.cpp platform/ui/UIToolbar.cpp
  platform/ui/UIView.cpp platform/ui/UIViewController.cpp platform/ui/UIWindow.cpp platform/ui/ViewAnimations.cpp
  platform/ui/ViewImage.cpp platform/ui/kit/RefreshHeader.cpp platform/ui/kit/RefreshFooter.cpp platform/ui/UIApplication.cpp
  platform/ui/kit/RefreshComponent.cpp platform/ui/ platform/ui/kit/ platform/foundation/
  # fuzz_hex_decrypt
  core/NSData+AES256.cpp
  # fuzz_soap_answer
  core/PublicServiceSoap_envelope.cpp core/PublicServiceSvc_RequestSubmitResponse.cpp
  core/PublicServiceSvc_TestResponse.cpp core/SOAPFault.cpp core/SoapAnswerReader.cpp core/SoapObject.cpp
  core/SoapValues.cpp core/SoapXML.cpp core/XMLDictionary.cpp core/PublicServiceSvc.cpp
  core/PublicServiceSvc_RequestSubmit.cpp core/USGlobals.cpp core/PublicServiceSoap.cpp platform/foundation/NSUserDefaults.cpp
  core/RequestRoad.cpp core/ChangingRoutes.cpp core/ServerBase.cpp
  platform/foundation/Format.cpp core/PublicServiceSoapOperation.cpp platform/net/
  platform/foundation/NSError.cpp platform/foundation/Dispatch.cpp
  # fuzz_sim_request
  platform/sim/SimHTTPServer.cpp)
