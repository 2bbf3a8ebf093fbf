#!/usr/bin/env python3
"""An independent recomputation of the monthly pay on exact fractions, written
from the rules again, checked against tolvo-calc on random situations: every
figure must be the nearest double of the exact value.
Usage: oracle_check.py PATH/TO/tolvo-calc [POINT_VALUE]
With a point value, tolvo-calc computes with its printed rules where only the
point value is changed to that one; with 45 its figures must also be those of the
built-in rules, byte for byte."""
from fractions import Fraction as F
import random, subprocess, csv, io, math, sys, os, re, tempfile
PV=int(sys.argv[2]) if len(sys.argv)>2 else 45
pts=[[200,10,20,30,40,50,60,70,80,90,100,110,120],[219,11,22,33,44,55,66,77,88,99,110,120,131],[240,12,24,36,48,60,72,84,96,108,120,132,144],[263,13,26,39,53,66,79,92,105,118,132,145,158],[288,14,29,43,58,72,86,101,115,130,144,158,173],[315,16,32,47,63,79,95,110,126,142,158,173,189],[348,17,35,52,70,82,104,122,139,157,174,191,209],[379,19,38,57,76,95,114,133,152,171,190,208,225],[418,21,42,63,84,105,125,146,167,188,209,230,251],[453,23,45,68,91,113,136,159,181,204,227,249,272],[498,25,50,75,100,125,149,174,199,224,249,274,299],[537,27,54,81,107,134,161,188,215,242,269,295,322],[578,29,58,87,116,145,173,202,231,260,289,318,347],[624,31,62,93,124,155,186,217,248,279,311,342,373],[666,33,67,100,133,167,200,233,266,300,333,366,400],[713,36,71,107,143,178,214,250,285,321,357,392,428],[762,38,76,114,152,191,229,267,305,343,381,419,457]]
G=lambda c,k: pts[c-1][k]*PV
jobs={1:[10,12,13,15],2:[5,7,8,11,12],3:[13,15,15],4:[8,10,12,14],5:[7,8,9,10,11,12,13],6:[5,7,8,5,6,8,10,12,14,16,9,10,5,8,10],7:[11,13,14,16,8,10,7,5],8:[1,3,5,6],9:[2,3,1,2],10:[1,3,5,6],11:[1,3,5,2,3,4,1,2],12:[5,7]}
def T(x): # trunc to cents toward zero
    return F(math.trunc(x*100),100)
def flat(c): return {1:7700,2:7400,3:6900,4:6400,5:5700,6:5000,7:3800,8:3800,9:3100,10:3100}.get(c,1500)
def doc(c): return 3000 if c>=13 else 2500 if c>=11 else 2000 if c>=7 else 0
def calc(r):
    corps,job=r['corps'],r['job']; c=jobs[corps][job]; e=r['echelon']
    B=F(G(c,0)); hp=F(r['hp']*PV)
    M=F(0)
    if r['martyr']: M=F(G(c+2,0)-G(c,0)) if c<=15 else F(2*(G(17,0)-G(16,0)))
    BS=M+hp
    if e==0: E=F(0)
    elif corps>=10: E=e*B*F('1.4')/100
    else: E=F(G(c,e))
    P=r['pub']*B*F('1.4')/100+r['oth']*B*F('0.7')/100
    ped=e*B*4/100 if corps<=4 else F(0)
    fl=F(flat(c)); s=B+E+P
    special=corps<=5
    sup=s*(15 if special else 10)/100
    if special: q=s*(45 if c>=13 else 40)/100
    else: q=(B+E)*(40 if c>=12 else 25)/100
    dc=F(doc(c)) if special else F(0)
    C=40 if special else (40 if c>=12 else 30)
    g=F(0)
    if corps>=5:
        g=18000-((B+E)+(B+E)*C/100+q+fl+sup)
        if g<0: g=F(0)
    if special:
        E,P,hp,ped,fl,q,sup,dc,g=[T(x) for x in (E,P,hp,ped,fl,q,sup,dc,g)]
    gross=T(B+E+P+BS+ped+q+dc+fl+sup+g)
    ss=T(gross*9/100); ti=gross-ss
    mu=T(ti/100) if r['mutual'] else F(0)
    t=F(math.trunc(ti/10)*10)
    if t>=120001: tb=(t-120000)*F('0.35')+31000
    elif t>=30001: tb=(t-30000)*F('0.30')+4000
    elif t>=10001: tb=(t-10000)*F('0.20')
    else: tb=F(0)
    ab=tb*40/100; ab=max(F(1000),min(F(1500),ab))
    rr=tb-ab; rr=rr*10+F('0.0001'); rr=rr/10
    it=T(rr); it=max(it,F(0))
    st,sp,n,m=r['status'],r['spouse'],r['children'],r['older']
    if st=='single': su=ca=F(0)
    else:
        idle = st=='widowed' or sp=='idle'
        if n==0: ca=F(0); su=F('5.5') if idle else F(0)
        else:
            su=F(800) if idle else F(0)
            ca=F(600*n) if n<=5 else F(3000+300*(n-5))
            ca+=F('11.25')*m
        su,ca=T(su),T(ca)
    nbf=gross-ss-it-mu
    absd=T(min(r['abs'],30)*(gross-ss-it)/30)  # the month has 30 days; the estimate counts 90
    net=nbf+su+ca-absd
    out=dict(BaseSalary=B,MartyrChildSupplement=M,BaseSupplements=BS,EchelonAmount=E,PedagogicalExperienceAllowance=ped,DocumentationAllowance=dc,FlatCompensatoryAllowance=fl,QualificationAllowance=q,PriorExperienceAllowance=P,HigherPostBonus=hp,GuaranteedWageDifference=g,GrossSalary=gross,SingleSalaryAllowance=su,ChildrenAllowance=ca,SocialSecurity=ss,IncomeTax=it,MutualContribution=mu,AbsenceDeduction=absd,NetBeforeFamily=nbf,SupportAllowance=sup,TaxableIncome=t,TaxBeforeAbatement=tb,TaxAbatement=ab,NetPay=net)
    if r['mark'] is not None:
        R=F(r['mark'])
        if R>C: est='xxXXXxx'
        else: est=(90-r['abs'])*((B+E+P)*C/100*3*F('0.819')*R/C)/90
        out['PerformanceBonusEstimate']=est
    return out,C,c
random.seed(3)
rows=[]
for i in range(2000):
    corps=random.randint(1,12); job=random.randrange(len(jobs[corps]))
    e=random.randint(0,40 if corps>=10 else 12); st=random.choice(['single','married','widowed']); sp=random.choice(['idle','working'])
    n=random.randint(0,9); m=random.randint(0,n)
    r=dict(corps=corps,job=job,echelon=e,status=st,spouse=sp,children=n,older=m,pub=random.randint(0,50),oth=random.randint(0,50),abs=random.choice([0,0,1,7,29,45,90,random.randint(0,90)]),mutual=random.random()<.5,martyr=random.random()<.2,hp=(random.randint(0,400) if corps<=7 and random.random()<.3 else 0),mark=(random.choice(['35','40','30','12.5','0.7','29.9','40.5']) if random.random()<.6 else None))
    # A whole month away with a mutual above the family allowances leaves less
    # than nothing, which is refused (rules_cli_check): such rows go without it.
    if r['mutual'] and r['abs']>=30 and float(calc(r)[0]['NetPay'])<0: r['mutual']=False
    rows.append(r)
buf=io.StringIO(); w=csv.writer(buf)
w.writerow(['corps','job','echelon','status','spouse','children','older','public_years','other_years','absence','mutual','martyr','higher_post','mark'])
for r in rows: w.writerow([r['corps'],r['job'],r['echelon'],r['status'],r['spouse'],r['children'],r['older'],r['pub'],r['oth'],r['abs'],'yes' if r['mutual'] else 'no',1 if r['martyr'] else 0,r['hp'] if r['hp'] else '',r['mark'] or ''])
cmd=[sys.argv[1],'--csv','-']
if len(sys.argv)>2:
    printed=subprocess.run([sys.argv[1],'--print-rules'],capture_output=True,text=True,check=True).stdout
    edited,n=re.subn(r'"point_value": 45\b','"point_value": %d'%PV,printed)
    assert n==1, 'one point value expected in the printed rules'
    fd,path=tempfile.mkstemp(suffix='.json'); os.write(fd,edited.encode()); os.close(fd)
    cmd+=['--rules',path]
res=subprocess.run(cmd,input=buf.getvalue(),capture_output=True,text=True)
assert res.returncode==0, res.stderr
if len(sys.argv)>2:
    os.remove(path)
    if PV==45:
        builtin=subprocess.run([sys.argv[1],'--csv','-'],input=buf.getvalue(),capture_output=True,text=True)
        assert builtin.stdout==res.stdout, 'the printed rules must give the built-in figures' 
out=list(csv.DictReader(io.StringIO(res.stdout)))
bad=0
for r,o in zip(rows,out):
    exp,C,c=calc(r)
    for k,v in exp.items():
        if isinstance(v,str): ok = o[k]==v
        else: ok = float(o[k])==float(v)
        if not ok:
            bad+=1
            if bad<10: print('MISMATCH',r,k,o[k],float(v) if not isinstance(v,str) else v)
    # However long the absence, the month keeps its family allowances (less the mutual).
    if F(o['NetPay'])<F(o['SingleSalaryAllowance'])+F(o['ChildrenAllowance'])-F(o['MutualContribution']): bad+=1; print('NET BELOW FAMILY',r)
    if int(o['PerformanceCeiling'])!=C or int(o['Category'])!=c: bad+=1; print('CEIL',r)
print('rows',len(out),'mismatches',bad)
assert len(out)==len(rows)
sys.exit(1 if bad else 0)
