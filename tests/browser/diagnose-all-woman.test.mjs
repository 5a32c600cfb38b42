// Self-diagnosis over the whole body for the woman, in the browser: every
// part the picture offers her lists her symptoms, a symptom of a few parts
// opens its possible diseases, and no part lists a symptom of the man's own.
import { test, useBrowser } from './support.mjs';
import { everyPartOf } from './diagnose-walks.mjs';

useBrowser();

test('self-diagnosis: every part of the woman lists her symptoms, and a symptom leads to its diseases', () => everyPartOf('1'));
