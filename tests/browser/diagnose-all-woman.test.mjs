// Self-diagnosis over the whole body for the woman, in the browser: every
// symptom of every part the picture offers her opens its possible diseases,
// and no part lists a symptom of the man's own.
import { test } from 'node:test';
import { useBrowser } from './support.mjs';
import { everySymptomOf } from './diagnose-walks.mjs';

useBrowser();

test('self-diagnosis: every symptom of the woman leads to its possible diseases', () => everySymptomOf('1'));
