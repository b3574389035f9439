# Token streams of two preprocessed files compared, line commands ignored.
import re,sys
pat=re.compile(r'''L?"(?:\\.|[^"\\\n])*"|L?'(?:\\.|[^'\\\n])*'|\.?[0-9](?:[eEpP][+-]|[0-9a-zA-Z_.])*|[A-Za-z_$][A-Za-z0-9_$]*|\.\.\.|<<=|>>=|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||[*/%+\-&^|]=|##|\S''')
def toks(path):
    out=[]
    for line in open(path,errors='replace'):
        if line.startswith('#line') or line.startswith('# '): continue
        out+=pat.findall(line)
    return out
a=toks(sys.argv[1]); b=toks(sys.argv[2])
if a==b: print("SAME", len(a)); sys.exit(0)
for i,(x,y) in enumerate(zip(a,b)):
    if x!=y:
        print("DIFF at",i, ' '.join(a[max(0,i-8):i+5]),' ||| ',' '.join(b[max(0,i-8):i+5])); break
else: print("DIFF length",len(a),len(b))
sys.exit(1)
